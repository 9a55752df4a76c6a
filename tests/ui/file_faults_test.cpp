// File faults met for real by Open, Save and the Converter: a read that
// fails, paths through a plain file, outputs that cannot be written whole
// (a file-size limit, a full disk) and a read-only file system. Tests run as
// root, so each fault comes from something that stops root too; an
// existing output must keep its old bytes whenever the new ones could not
// all be written.

#include <sys/mount.h>

#include <QDir>

#include "ui_fixture.h"
#include "ui_records.h"
#include "support/file_faults.h"

namespace velmora::test {
namespace {

constexpr const char* kOldBytes = "old bytes of an earlier output";

class FileFaultsTest : public UiTest {
protected:
    void OpenSmallFile() {
        WriteBytes(Path("small.ipl"), SmallFile());
        Answer({Choose(Path("small.ipl"))});
        Trigger("ffnen1");
        ASSERT_EQ(Rows("ListBox2"), kSmallListing);
    }

    // Save to `path`, or convert the small listing's text to `path`.
    void Save(const QString& path) {
        Answer({Choose(path)});
        Trigger("Speichern1");
        ExpectAllAnswered();
    }
    void Convert(const QString& path) {
        WriteBytes(Path("source.txt"), SavedText(kSmallListing));
        Answer({Choose(Path("source.txt")), Choose(path)});
        Trigger("KonverterIPLtoBnryIPL1");
        ExpectAllAnswered();
    }

    // The one error box shown since the last call.
    QString ErrorShown() {
        EXPECT_EQ(boxes_.size(), 1u);
        if (boxes_.size() != 1) return {};
        EXPECT_EQ(boxes_[0].icon, QMessageBox::Critical);
        const QString text = boxes_[0].text;
        boxes_.clear();
        return text;
    }

    QStringList FilesIn(const QString& folder) const { return QDir(folder).entryList(QDir::Files); }
};

TEST_F(FileFaultsTest, APathThroughAPlainFileCannotBeCreated) {
    OpenSmallFile();
    WriteBytes(Path("plain"), "a file, not a folder");
    Save(Path("plain/out.txt"));
    EXPECT_EQ(ErrorShown(), QStringLiteral("Cannot create file \"%1\". Not a directory.").arg(Path("plain/out.txt")));

    ASSERT_TRUE(QDir(Folder()).mkdir("folder.ipl"));
    for (const QString& target : {Path("plain/out.ipl"), Path("folder.ipl")}) {
        SCOPED_TRACE(target.toStdString());
        Convert(target);
        EXPECT_EQ(ErrorShown(), QStringLiteral("Cannot create file \"%1\". %2.")
                                    .arg(target, target.endsWith("folder.ipl") ? "Is a directory" : "Not a directory"));
    }
    EXPECT_EQ(ReadBytes(Path("plain")), "a file, not a folder");
    EXPECT_TRUE(FilesIn(Path("folder.ipl")).isEmpty());
}

TEST_F(FileFaultsTest, AFileThatCannotBeReadToItsEnd) {
    // It opens, and its first read fails: page 0 of this process is unmapped.
    OpenSmallFile();
    Answer({Choose("/proc/self/mem")});
    Trigger("ffnen1");
    EXPECT_EQ(ErrorShown(), QStringLiteral("Stream read error."));
    EXPECT_EQ(Rows("ListBox2"), kSmallListing);
    EXPECT_EQ(Rows("ListBox1"), kSmallHeader);

    WriteBytes(Path("out.ipl"), kOldBytes);
    Answer({Choose("/proc/self/mem")});  // no save dialog may follow
    Trigger("KonverterIPLtoBnryIPL1");
    ExpectAllAnswered();
    EXPECT_EQ(ErrorShown(), QStringLiteral("Stream read error."));
    EXPECT_EQ(ReadBytes(Path("out.ipl")), kOldBytes);
}

TEST_F(FileFaultsTest, AnOutputThatCannotBeWrittenWholeKeepsItsOldBytes) {
    // A listing of 300 cars is far beyond the limit, and so is its binary file.
    std::vector<TCarRecord> cars(300, OnlyCar());
    WriteBytes(Path("big.ipl"), BinaryFile({FirstInstance()}, cars));
    Answer({Choose(Path("big.ipl"))});
    Trigger("ffnen1");
    ASSERT_EQ(Rows("ListBox2").size(), 305);
    WriteBytes(Path("big.txt"), SavedText(Rows("ListBox2")));

    WriteBytes(Path("saved.txt"), kOldBytes);
    WriteBytes(Path("converted.ipl"), kOldBytes);
    const QStringList before = FilesIn(Folder());
    {
        testing::ScopedFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        Save(Path("saved.txt"));
        Answer({Choose(Path("big.txt")), Choose(Path("converted.ipl"))});
        Trigger("KonverterIPLtoBnryIPL1");
        ExpectAllAnswered();
    }
    ASSERT_EQ(boxes_.size(), 2u);
    // The system's reason for what failed, as the companion says it.
    EXPECT_EQ(boxes_[0].text, QStringLiteral("Cannot write \"%1\": File too large.").arg(Path("saved.txt")));
    EXPECT_EQ(boxes_[1].text, QStringLiteral("Cannot write \"%1\": File too large.").arg(Path("converted.ipl")));
    EXPECT_EQ(ReadBytes(Path("saved.txt")), kOldBytes);
    EXPECT_EQ(ReadBytes(Path("converted.ipl")), kOldBytes);
    EXPECT_EQ(FilesIn(Folder()), before) << "the partial new files are removed";
}

TEST_F(FileFaultsTest, InputsDeclaringFarMoreThanTheyHoldEndWithTheirMessage) {
    // 100 bytes that claim 2147483647 instances: the header lines and "inst"
    // are made, then the first record is found cut short.
    std::string huge;
    AppendHeader(huge, MakeHeader(2147483647, 2147483647));
    huge.resize(100, '\0');
    WriteBytes(Path("huge.ipl"), huge);
    Answer({Choose(Path("huge.ipl"))});
    Trigger("ffnen1");
    EXPECT_EQ(ErrorShown(), QStringLiteral("Unexpected end of file in instance record 1 of 2147483647."));
    EXPECT_EQ(Rows("ListBox2"), QStringList{"inst"});
    EXPECT_EQ(Rows("ListBox1").size(), 19);

    // A million blank lines in the instance section: the first one fails.
    std::string blank = "inst\r\n";
    for (int i = 0; i < 1000000; ++i) blank += "\r\n";
    WriteBytes(Path("blank.txt"), blank + "end\r\ncars\r\nend\r\n");
    Answer({Choose(Path("blank.txt"))});  // no save dialog may follow
    Trigger("KonverterIPLtoBnryIPL1");
    ExpectAllAnswered();
    EXPECT_EQ(ErrorShown(), QStringLiteral("List index out of bounds (3)"));
}

TEST_F(FileFaultsTest, AFullDiskOrAReadOnlyFileSystemKeepsTheOldFile) {
    const QString small = Path("small-fs");
    if (!testing::MountSmallFileSystem(QFile::encodeName(small).toStdString(), "64k"))
        GTEST_SKIP() << "cannot mount a small file system here";
    struct Unmount {
        QByteArray path;
        ~Unmount() { umount2(path.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(small)};

    std::vector<TCarRecord> cars(300, OnlyCar());
    WriteBytes(Path("big.ipl"), BinaryFile({FirstInstance()}, cars));
    Answer({Choose(Path("big.ipl"))});
    Trigger("ffnen1");
    ASSERT_EQ(Rows("ListBox2").size(), 305);
    WriteBytes(Path("big.txt"), SavedText(Rows("ListBox2")));

    const QString saved = small + "/saved.txt";
    const QString converted = small + "/converted.ipl";
    WriteBytes(saved, kOldBytes);
    WriteBytes(converted, kOldBytes);
    // Leave less room than either new file needs.
    WriteBytes(small + "/filler", std::string(56 * 1024, 'f'));
    Save(saved);
    EXPECT_EQ(ErrorShown(), QStringLiteral("Cannot write \"%1\": No space left on device.").arg(saved));
    Answer({Choose(Path("big.txt")), Choose(converted)});
    Trigger("KonverterIPLtoBnryIPL1");
    EXPECT_EQ(ErrorShown(), QStringLiteral("Cannot write \"%1\": No space left on device.").arg(converted));
    EXPECT_EQ(FilesIn(small), (QStringList{"converted.ipl", "filler", "saved.txt"}));

    ASSERT_EQ(mount(nullptr, unmount.path.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    Save(saved);
    EXPECT_EQ(ErrorShown(), QStringLiteral("Cannot create file \"%1\". Read-only file system.").arg(saved));
    Answer({Choose(Path("big.txt")), Choose(converted)});
    Trigger("KonverterIPLtoBnryIPL1");
    EXPECT_EQ(ErrorShown(), QStringLiteral("Cannot create file \"%1\". Read-only file system.").arg(converted));
    EXPECT_EQ(ReadBytes(saved), kOldBytes);
    EXPECT_EQ(ReadBytes(converted), kOldBytes);
}

}  // namespace
}  // namespace velmora::test
