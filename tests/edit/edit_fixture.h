#pragma once

// Small game folders for the edits' tests, built in memory, and the folder
// as a map of every file and archive entry to its bytes, so that a test
// compares the whole folder after an edit with what it expects.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "edit/folder_edit.h"
#include "game/loaded_folder.h"
#include "game/folder_fixture.h"
#include "support/img_builder.h"
#include "support/ipl_file.h"

namespace velmora::edit::testing {

using game::testing::FolderFixture;
using game::testing::Text;
using velmora::testing::Bits;

// A stream record: model, position, LOD (no turn, interior 0).
struct Record {
    std::int32_t model;
    float x, y, z;
    std::int32_t lod;
};

inline TInstRecord RecordFrom(const Record& r) {
    return {Bits(r.x), Bits(r.y), Bits(r.z), Bits(0), Bits(0), Bits(0), Bits(1),
            static_cast<std::uint32_t>(r.model), 0, static_cast<std::uint32_t>(r.lod)};
}

inline std::string StreamBytes(const std::vector<TInstRecord>& records) {
    return velmora::testing::WellFormed(records, {}).ByteString();
}

inline std::string StreamBytes(std::initializer_list<Record> records) {
    std::vector<TInstRecord> insts;
    for (const Record& r : records) insts.push_back(RecordFrom(r));
    return StreamBytes(insts);
}

// A folder whose archives are given entry by entry, so that an edit's new
// entries can be put in where they belong.
struct Folder {
    std::map<std::string, std::string> files;  // everything but the archives
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> archives;  // path -> entries

    FolderFixture Fixture() const {
        FolderFixture fixture;
        fixture.files = files;
        for (const auto& [path, entries] : archives) {
            velmora::testing::ImgBuilder img;
            for (const auto& [name, bytes] : entries) img.Add(name, bytes);
            fixture.files[path] = img.Bytes();
        }
        return fixture;
    }

    // Every file and archive entry ("models/gta3.img/lan_stream0.ipl") with its bytes.
    std::map<std::string, std::string> Contents() const {
        std::map<std::string, std::string> contents = files;
        for (const auto& [path, entries] : archives)
            for (const auto& [name, bytes] : entries) contents[path + "/" + name] = bytes;
        return contents;
    }

    // The folder with an edit's new files in place (entries padded to whole
    // sectors only in the archive, so compared as written).
    Folder With(const std::vector<NewFile>& changed) const {
        Folder after = *this;
        for (const NewFile& file : changed) {
            if (file.entry.empty()) {
                after.files[file.path] = file.bytes;
                continue;
            }
            auto& entries = after.archives[file.path];
            bool replaced = false;
            for (auto& [name, bytes] : entries)
                if (name == file.entry) {
                    bytes = file.bytes;
                    replaced = true;
                }
            if (!replaced) entries.emplace_back(file.entry, file.bytes);
        }
        return after;
    }
};

// The folder read for an edit, with what its views point into.
struct Read {
    explicit Read(const Folder& folder, const game::Limits& limits = {})
        : fixture(folder.Fixture()), game(fixture.Folder()), loaded(game::LoadFolder(game, limits)) {}
    Read(const Read&) = delete;
    Read& operator=(const Read&) = delete;

    FolderFixture fixture;
    game::GameFolder game;
    game::LoadedFolder loaded;
};

}  // namespace velmora::edit::testing
