#pragma once
// The platform services of the running program, on Qt's standard dialogs.
#include "platform.h"

class QMessageBox;

class QtPlatform : public Platform {
public:
    void showMessage(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text) override;
    std::optional<QString> inputText(QWidget* parent, const QString& caption,
                                     const QString& prompt, const QString& text) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    bool runFileDialog(QWidget* parent, FileDialogState& state) override;
    void processEvents() override;
    quint32 tickCount() override;
    bool openUrl(const QUrl& url) override;

    // A box at least as wide as its title needs beside the title bar's buttons.
    static int titleWidth(const QString& title);
    static void fitTitle(QMessageBox& box);
};
