#pragma once
// Windows-1251 bytes <-> Unicode, one table for all 256 byte values both ways,
// so text shown and edited on screen goes back to exactly the bytes it came from.
#include <QString>
#include <optional>
#include <string>
#include <string_view>

QString fromCp1251(std::string_view bytes);

// nullopt when the text holds a character Windows-1251 cannot store; then
// badChar (when given) receives the first such character.
std::optional<std::string> toCp1251(const QString& text, QChar* badChar = nullptr);
