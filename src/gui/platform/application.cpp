#include "application.h"

#include "cp1251.h"
#include "platform.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QTranslator>
#include <exception>
#include <string_view>

namespace {

// Error texts come from the file system (UTF-8 paths) or from report cells
// (Windows-1251); take whichever reading is valid.
QString errorText(std::string_view bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (utf8.hasError())
        return fromCp1251(bytes);
    return text;
}

} // namespace

QuendrilApplication::QuendrilApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // No display name: the platform would append it to every window's caption.
    setApplicationName(QStringLiteral("Quendril"));
    installQtTranslations(*this);
}

bool installQtTranslations(QApplication& app)
{
    auto* translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

bool QuendrilApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentException();
        return false;
    }
}

void showCurrentException(QWidget* parent) noexcept
{
    try {
        QString text;
        try {
            throw;
        } catch (const std::exception& error) {
            text = errorText(error.what());
        } catch (...) {
            text = QStringLiteral("Неизвестная ошибка");
        }
        Platform::instance().showMessage(parent ? parent : QApplication::activeWindow(), text);
    } catch (...) {
        // The error box itself failed: nothing sane is left to do but go on.
    }
}
