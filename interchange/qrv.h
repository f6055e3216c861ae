/// QRV exchange files: the writer of one record (generaQRV), the reader of a file record
/// by record (LectorQRV) and the file-level checks (count, version, foreign files).
///
/// Files are Windows-1252 text with CR LF line ends; the control block's accented letters
/// are code page 850. The reader streams: it never holds more than one record.
#pragma once

#include "interchange/sustituciones.h"
#include "records/ficha.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;

namespace q9::interchange {

/// The version line's value and the institution code the writer puts in 003 and 040.
inline const QString VersionQRV = QStringLiteral("9.0 [{11}]");
inline const QString InstitucionQRV = QStringLiteral("MX-QUIRVA");
/// The material types a "TPM" value keeps (any other value reads as 1).
constexpr qint16 UltimoTipoMaterialQRV = 19;
/// Reading bounds: a longer line is a damaged line; a longer record is refused.
constexpr qint64 MaximoLineaQRV = 1024 * 1024;
constexpr qint64 MaximoRegistroQRV = 16 * 1024 * 1024;
/// The message of a file that holds no QRV record (empty, foreign or binary).
inline const QString TextoArchivoQRVNoValido =
    QStringLiteral("El archivo seleccionado no contiene información ó es un archivo no válido");

/// The characters of a record that Windows-1252 cannot hold (and NULs), written as "?".
using SustitucionesQRV = Sustituciones;

/// Writes the whole record `ficha` (version line to "{}") to `archivo` as Windows-1252
/// bytes, or nothing: the record is built in memory first. False with `error` when
/// nothing was written: a record number below 1, copies the copy count does not match,
/// a write failure of `archivo` (with its reason); a library id below 1 leaves `error`
/// as it was. Each field occurrence is one line with its own indicators ("#" for a null,
/// empty or blank one). `sustituidos` (may be null) receives what was written as "?".
bool generaQRV(const records::DatosFicha &ficha, qint32 idbiblioteca, QIODevice &archivo, QString &error,
               SustitucionesQRV *sustituidos = nullptr);
/// Lines 1-6 of a record (version line, control block, tag lines) appended to `salida`
/// as text with CR LF line ends. False with `error`. `control` is "¦" + tag + data for each
/// control field, a "¦" of the data as records::SeparadorEnTexto.
/// With `agencia040`, the record's own 040 rows are written as one line that names that
/// agency in a "^d" when no "^a" or "^d" does. With `generado040` (indicators and
/// subfields, as "##^aMX-QUIRVA"), a record that writes no 040 line of its own gets that
/// one, in the 040's place among the tag lines.
bool SacaQRV(const QString &control, const records::Arreglo2D &tags, QString &salida, QString &error,
             const QString &agencia040 = QString(), const QString &generado040 = QString());
/// The copies list of a loaded record: copies joined by ",", nine values by "|".
QString ListaEjemplaresQRV(const records::DatosFicha &ficha);

/// The reader's table: code page 850 letters (as Windows-1252 characters) to Windows-1252.
QString AcentosWin(const QString &texto);
/// Records ("{}" occurrences, none at the very first character) in a whole file text.
qint32 CuentaRegistrosQRV(const QString &texto);
/// The same over a file, streamed; 0 for a file that is no QRV file (empty, NUL bytes, a
/// UTF-16 mark, a first non-blank line neither "{}" nor with "}" at position 4). `avance`
/// (may be empty) hears the count as it grows. The device is left at its start.
qint32 CuentaRegistrosQRV(QIODevice &archivo, const std::function<void(qint32)> &avance = {});
/// True when a file head (its first 50 characters) starts "VVV}9.".
bool VerificaVersionQRV(const QString &cabeza);

/// The "FFF" value read in any of its forms ("yyyyMMdd hh:mm:ss", "yyyy-MM-dd …",
/// "yyyy/MM/dd …"); invalid when it gives no date.
QDateTime FechaCapturaQRV(const QString &valor);
/// The capture date as the writer writes it.
QString TextoFechaCapturaQRV(const QDateTime &fecha);

/// One record as read: the values of its lines, before any conversion to numbers.
struct RegistroQRV {
    qint32 posicion = 0;         // from 1, in file order (damaged and refused ones count)
    qint64 desplazamiento = 0;   // byte offset of its first line
    QString datosFijos;          // the last "008" value
    QString tags;                // "¦" + key + value per tag line, continuations appended;
                                 // a "¦" of a line as records::SeparadorEnTexto
    QString ejemplares;          // the "AAA" value
    QString numero;              // the "###" value as written (empty when absent)
    QString fechaCaptura;        // the "FFF" value as written (empty when absent)
    qint16 idtipomaterial = 1;   // "TPM", 1 when absent or out of 1-UltimoTipoMaterialQRV
    bool danado = false;         // a damaged line cut it short
};

/// The internal record string of a read record: "¦008" + coded text (when not empty),
/// the tag text through AcentosWin (only for files without the version line), "Ì"; for
/// version-9 files a CR LF before each "^" but "^a" and "^^". In a version-9 file a 040
/// without a subfield mark is the control block's institution code that earlier versions
/// wrote ("040}MX-QUIRVA", no indicators), which the 003 carries as well: it is left out,
/// so that a record keeps its own 040 fields, and only those, from one installation to
/// another. The export's own 040 is now a field line ("040}##^aMX-QUIRVA") and is read.
QString CadenaMARCdeQRV(const RegistroQRV &registro, bool version9);

/// Reads a QRV file one record at a time.
class LectorQRV {
public:
    enum class Evento {
        Registro,         // registro() holds a record ended by its end line
        LineaDanada,      // a line without "}" (or over MaximoLineaQRV): registro() is the
                          // record cut there; its Registro event follows at the end line
        RegistroExcedido, // a record over MaximoRegistroQRV: skipped to its end line
        FinIncompleto,    // the file ended inside record registro().posicion: dropped
        Fin,
        ErrorLectura,     // the device failed: error()
    };

    /// Reads `archivo` from its current position, as a file of `version9` or not.
    LectorQRV(QIODevice &archivo, bool version9);
    ~LectorQRV();
    LectorQRV(const LectorQRV &) = delete;
    LectorQRV &operator=(const LectorQRV &) = delete;

    /// Reads on to the next event.
    Evento Siguiente();
    /// Skips `n` records (line by line to each trimmed "{}"); false at the end of the file.
    bool Saltar(qint32 n);
    /// The record of the last event (Registro, LineaDanada, FinIncompleto, RegistroExcedido).
    const RegistroQRV &registro() const;
    /// Records ended so far (the position of the last one).
    qint32 terminados() const;
    /// Lines read so far (blank ones too).
    qint64 lineas() const;
    QString error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace q9::interchange
