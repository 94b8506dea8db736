#include "mailtourl.h"

#include <QByteArray>
#include <QStringList>

namespace {

// Characters a mail link may carry as they are; '+' is left out because
// some clients read it as a blank.
bool isSafeInMailto(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9'))
        return true;
    return c != 0 && c < 0x80 && QByteArrayView("-._~!$'()*,;:@/").contains(char(c));
}

QString escapeUtf8(char32_t c)
{
    QString out;
    for (char byte : QString::fromUcs4(&c, 1).toUtf8())
        out += QStringLiteral("%%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

// One piece per character of the input, so that the length limit can drop
// whole pieces only.
QStringList encodePieces(const QString& text, bool bodyLineBreaks)
{
    QStringList pieces;
    const QList<uint> chars = text.toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (bodyLineBreaks && (c == U'\r' || c == U'\n')) {
            if (c == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n')
                ++i;
            pieces << QStringLiteral("%0D%0A");
        } else if (isSafeInMailto(c)) {
            pieces << QString::fromUcs4(&c, 1);
        } else {
            pieces << escapeUtf8(c);
        }
    }
    return pieces;
}

} // namespace

QString BuildMailtoUrl(const QString& address, const QString& subject, const QString& body)
{
    QStringList pieces;
    auto literal = [&pieces](const char* text) {
        for (const char* c = text; *c; ++c)
            pieces << QString(QLatin1Char(*c));
    };
    literal("mailto:");
    pieces << encodePieces(address, false);
    literal("?Subject=");
    pieces << encodePieces(subject, false);
    literal("&Body=");
    pieces << encodePieces(body, true);

    QString url;
    for (const QString& piece : pieces) {
        if (url.size() + piece.size() > MailtoUrlLimit)
            break;
        url += piece;
    }
    return url;
}
