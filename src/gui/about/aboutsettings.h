#pragma once
// The author's texts of the About box and its mail link, kept in one place
// so that a release can change them without touching the dialog.
#include "quendrilversion.h"

#include <QString>

struct AboutSettings {
    QString credit = QStringLiteral("(c) 2001 Quendril authors");
    QString contactAddress = QStringLiteral("quendril@example.org");
    QString mailSubject = QStringLiteral("Quendril " QUENDRIL_VERSION);
    QString mailBody = QString::fromUtf8("Здравствуйте!\n\n");
};
