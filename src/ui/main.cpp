#include <QApplication>

#include "Unit1.h"
#include "io/interrupt_cleanup.h"

int main(int argc, char** argv) {
    // A terminal's Ctrl+C or a session's SIGHUP during Save must not leave
    // the new file's temporary name behind.
    velmora::RemoveTemporaryFilesOnInterrupt();
    QApplication application(argc, argv);
    return velmora::RunVelmora(application);
}
