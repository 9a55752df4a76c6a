#pragma once

// Drives the real windows as a user would: menu items by object name, file
// dialogs and message boxes answered through the main window's seams.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "qt_printers.h"
#include "Unit1.h"
#include "Unit2.h"
#include "ipl/binary_format.h"
#include "support/ipl_file.h"
#include "support/temp_folder.h"

class QFileDialog;

namespace velmora::test {

using velmora::testing::Bits;

// A box as the user saw it.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;
};

// How the user answers one file dialog; gets the dialog as it was shown.
using DialogAnswer = std::function<bool(QFileDialog&)>;
DialogAnswer Choose(const QString& path);
DialogAnswer Cancel();

// Binary IPL files built byte by byte.
std::string BinaryFile(const std::vector<TInstRecord>& instances,
                       const std::vector<TCarRecord>& cars);

void WriteBytes(const QString& path, const std::string& bytes);
std::string ReadBytes(const QString& path);

class UiTest : public ::testing::Test {
protected:
    UiTest();
    ~UiTest() override;

    // The test's own folder, and a file in it.
    QString Folder() const { return QString::fromStdString(folder_.Utf8()); }
    QString Path(const QString& name) const { return Folder() + '/' + name; }

    // Chooses the menu item with this object name.
    void Trigger(const char* item);
    // Answers for the next file dialogs, in order. A dialog with no answer
    // left fails the test and is cancelled.
    void Answer(std::initializer_list<DialogAnswer> answers);
    // Every dialog answered must have been shown.
    void ExpectAllAnswered();

    // A put stopped at once can still end first on a busy machine (the
    // worker writes tens of MiB before the stop lands); its notice says so,
    // and then there was no stop to test.
    bool PutEndedBeforeTheStop() const {
        return boxes_.size() == 1 && boxes_[0].text.contains(QStringLiteral(": added ("));
    }

    // The lines a list shows, by its object name.
    QStringList Rows(const char* list) const;

    template <typename T>
    T* Find(const char* name) const {
        T* found = form1_->findChild<T*>(QString::fromLatin1(name));
        if (!found) found = form2_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The shown window (the map, the findings) with this object name, or
    // null while none is.
    template <typename T = QWidget>
    static T* OpenWindow(const char* name) {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->objectName() == QLatin1String(name)) return qobject_cast<T*>(window);
        return nullptr;
    }
    static TMapForm* MapWindow() { return OpenWindow<TMapForm>("MapForm"); }
    static QWidget* FindingsWindow() { return OpenWindow("FindingsForm"); }

    velmora::testing::TempFolder folder_{"ui"};
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    std::deque<DialogAnswer> answers_;
    std::vector<ShownBox> boxes_;
    // Yes/No questions as shown, and how the next ones are answered.
    std::vector<ShownBox> questions_;
    bool answer_yes_ = false;
};

}  // namespace velmora::test
