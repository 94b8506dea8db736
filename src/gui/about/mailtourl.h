#pragma once
#include <QString>

// Mail clients behind the desktop "open" accept no longer link.
inline constexpr int MailtoUrlLimit = 255;

// "mailto:" address "?Subject=" subject "&Body=" body, percent-encoded
// (UTF-8 for non-ASCII), every line break of the body as %0D%0A, cut to
// MailtoUrlLimit characters without ever splitting one character's escapes.
QString BuildMailtoUrl(const QString& address, const QString& subject, const QString& body);
