/// Single-byte code pages of the files the program exchanges: Windows-1252 and DOS 850.
#pragma once

#include <QByteArray>
#include <QString>

namespace q9::core {

/// Windows-1252 bytes to text. The five bytes the code page leaves undefined read as the
/// C1 control of the same number.
QString DesdeWindows1252(const QByteArray &bytes);
/// Text to Windows-1252; a character outside the code page becomes "?".
QByteArray AWindows1252(const QString &texto);
/// The Windows-1252 code of one character, or -1 when it has none.
int CodigoWindows1252(QChar c);
/// The character of a Windows-1252 code (0-255).
QChar CaracterWindows1252(int codigo);

QString DesdeCp850(const QByteArray &bytes);
QByteArray ACp850(const QString &texto);
/// The code page 850 code of one character, or -1 when it has none.
int CodigoCp850(QChar c);
/// The character of a code page 850 code (0-255).
QChar CaracterCp850(int codigo);

}  // namespace q9::core
