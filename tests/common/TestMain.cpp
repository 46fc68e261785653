#include "app/RestoreListDialog.h"

#include <QApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Pictures for the eye are taken on the display they are given.
    if (qEnvironmentVariableIsEmpty("HB_SCREENSHOT_DIR"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    // The restore list never shows in a test: it goes on to the file dialog,
    // which the tests answer; a test of the list installs its own answer.
    SetBackupChooser([](QWidget *, const QList<BackupCopy> &) { return BackupChoice{BackupChoice::Kind::OtherFile, {}}; });
    return RUN_ALL_TESTS();
}
