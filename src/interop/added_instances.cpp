/*
 * Flattens the objects of the script files into one list of instances, in file order and then in
 * object order. Interior and rotation come from the helpers of the text IPL import, so both ways
 * of adding an object agree.
 */
#include "interop/added_instances.h"

#include <string>

#include "ipl/error.h"

namespace velmora::interop {

std::vector<InstanceNumbers> AddedInstances(std::span<const ScriptFile> files) {
    std::vector<InstanceNumbers> instances;
    for (const ScriptFile& file : files)
        for (const ScriptObject& object : file.contents.objects) {
            // One negative model abandons the whole list; the caller never gets part of it.
            if (object.model < 0)
                throw Error(file.place + ": line " + std::to_string(object.line) + ": model " +
                            std::to_string(object.model) + " is no model ID");
            InstanceNumbers instance;
            instance.model_id = object.model;
            instance.interior = StoredInterior(object);
            instance.position = {object.x, object.y, object.z};
            instance.rotation = StoredSingles(object);
            instance.lod = -1;
            instances.push_back(instance);
        }
    return instances;
}

}  // namespace velmora::interop
