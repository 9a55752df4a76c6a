/*
 * Plays the user for the window tests. The constructor joins the two windows and replaces the main
 * window's dialog hooks, so no dialog waits for a person. Answer() queues what to do with file
 * dialogs, and each dialog that opens takes the front answer, so a test queues its answers before
 * the Trigger() that needs them. Message boxes and questions are only recorded, for the test to
 * compare afterwards.
 */
#include "ui_fixture.h"


#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>

namespace velmora::test {

DialogAnswer Choose(const QString& path) {
    // The path is captured by value because the answer runs later, when the dialog opens. The
    // object names below belong to Qt's own file dialog, not to a native one.
    return [path](QFileDialog& dialog) {
        // Typing into the name box, which has the focus then, drops the
        // file list's selection; a selected file would win over the typed
        // name. (selectFile() cannot name a file in a missing folder.)
        if (auto* files = dialog.findChild<QListView*>(QStringLiteral("listView")))
            files->clearSelection();
        auto* name_box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // ASSERT would need a function returning void, so the null case is recorded here and
        // skipped on the next line.
        EXPECT_NE(name_box, nullptr);
        if (name_box) name_box->setText(path);
        return true;
    };
}

DialogAnswer Cancel() {
    return [](QFileDialog&) { return false; };
}

std::string BinaryFile(const std::vector<TInstRecord>& instances,
                       const std::vector<TCarRecord>& cars) {
    return testing::WellFormed(instances, cars).ByteString();
}


void WriteBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
}

std::string ReadBytes(const QString& path) {
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one, which gives "".
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
}

UiTest::UiTest() {
    form1_ = std::make_unique<TForm1>();
    form2_ = std::make_unique<TForm2>();
    form1_->SetConvertingWindow(form2_.get());
    form1_->RunFileDialog = [this](QFileDialog& dialog) {
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected file dialog " << dialog.objectName().toStdString();
            return false;
        }
        // Taken off the queue before it runs, so a dialog opened meanwhile would get the next
        // answer, not this one again.
        DialogAnswer answer = std::move(answers_.front());
        answers_.pop_front();
        return answer(dialog);
    };
    form1_->RunMessageBox = [this](QMessageBox& box) {
        QStringList buttons;
        for (QAbstractButton* button : box.buttons()) buttons << button->text();
        boxes_.push_back({box.windowTitle(), box.text(), box.icon(), buttons});
    };
    form1_->RunQuestion = [this](QMessageBox& box) {
        QStringList buttons;
        for (QAbstractButton* button : box.buttons()) buttons << button->text();
        questions_.push_back({box.windowTitle(), box.text(), box.icon(), buttons});
        // False, the default, means No; a test sets answer_yes_ before the step that asks.
        return answer_yes_;
    };
    form1_->show();
}

UiTest::~UiTest() = default;

void UiTest::Trigger(const char* item) {
    QAction* action = Find<QAction>(item);
    ASSERT_NE(action, nullptr);
    action->trigger();
}

void UiTest::Answer(std::initializer_list<DialogAnswer> answers) {
    answers_.insert(answers_.end(), answers.begin(), answers.end());
}

void UiTest::ExpectAllAnswered() { EXPECT_TRUE(answers_.empty()) << answers_.size() << " dialogs not shown"; }

QStringList UiTest::Rows(const char* list) const {
    QStringList rows;
    const QListView* view = Find<QListView>(list);
    if (!view) return rows;
    const QAbstractItemModel* model = view->model();
    // Read from the model, so rows scrolled out of view are included.
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->data(model->index(row, 0)).toString();
    return rows;
}

}  // namespace velmora::test
