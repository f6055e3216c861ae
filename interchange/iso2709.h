/// ISO 2709 records as read from a file or a received text: leader, directory, fields,
/// and the reader that cuts a run of records and turns each into an internal record string.
///
/// Bytes stay bytes here: lengths and positions are byte counts, and a record's text is
/// decoded only when it becomes an internal record string (GeneraEtiquetasMARC).
///
/// How a record's text is decoded is settled when the whole source has been read, from the
/// evidence of all its records and from the record's own leader and bytes
/// (codificacion_registro.h): the records of one file, or of one received text, are read in
/// one coding. MARC-8 is decoded subfield by subfield from the default sets, escape
/// sequences honoured, each diacritic joined to the letter after it and the text stored
/// composed (NFC). Code page 850 is read byte by byte: its letters converted, and,
/// but in this program's own exports, the MARC-8 acute accent and tilde before a vowel or n
/// and UTF-8 letters read as two bytes repaired.
#pragma once

#include "interchange/codificacion_registro.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace q9::interchange {

/// The 24-byte leader, read as its ten fixed-width fields.
class cabecera {
public:
    /// The leader: the ten fields joined (always 24 bytes).
    QByteArray Datos_cabecera() const { return QByteArray(m_lider, 24); }
    /// The same without copying; valid while the leader lives.
    QByteArrayView Vista() const { return QByteArrayView(m_lider, 24); }
    /// Cuts `texto` at the fields' positions; short input is padded with blanks, the
    /// surplus dropped. Nothing is checked.
    void setDatos_cabecera(QByteArrayView texto);

    QByteArray LongitudRegistro() const { return pieza(0, 5); }
    QByteArray EstadoRegistro() const { return pieza(5, 1); }
    QByteArray CodigoImplementacion() const { return pieza(6, 4); }
    QByteArray LongIndicador() const { return pieza(10, 1); }
    QByteArray LongIndentificadorSubCampo() const { return pieza(11, 1); }
    QByteArray DireccionBDx() const { return pieza(12, 5); }
    QByteArray SisUsuariox() const { return pieza(17, 3); }
    QByteArray LongCampx() const { return pieza(20, 1); }
    QByteArray LongPosicionInicial() const { return pieza(21, 1); }
    QByteArray futurox() const { return pieza(22, 2); }

private:
    QByteArray pieza(int desde, int ancho) const { return QByteArray(m_lider + desde, ancho); }
    char m_lider[24] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                        ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};

/// The directory: 12-byte entries of tag (3), field length (4) and starting position (5).
class directorio {
public:
    qint32 numCampos() const { return m_num; }
    /// Tag, length and starting position of entry n as they stand in the record; an
    /// empty text for an n outside the directory (or a piece that runs past its end).
    QByteArray Rotulo(qint32 n) const { return pieza(n, 0, 3).toByteArray(); }
    QByteArray Longitud(qint32 n) const { return pieza(n, 3, 4).toByteArray(); }
    QByteArray Ubicacion(qint32 n) const { return pieza(n, 7, 5).toByteArray(); }
    QList<QByteArray> Todas_Longitudes() const;
    QList<QByteArray> Todas_Ubicaciones() const;
    /// Reads directory text `d` (entries and terminator): the entry count is its length
    /// over 12, rounded half to even; the terminator is not examined. Returns "".
    QString Poner_datos_ppos(QByteArrayView d);

    /// The same pieces without copying; valid while the directory lives.
    QByteArrayView pieza(qint32 n, int desde, int ancho) const;

private:
    friend class registro;
    // Reads `d` in place: the record keeps the bytes alive.
    void leeEnSitio(QByteArrayView d);

    QByteArray m_propio;  // the bytes when they were given on their own
    QByteArrayView m_texto;
    qint32 m_num = 0;

public:
    /// The directory text as read.
    QByteArrayView Texto() const { return m_texto; }
};

/// How a field is read where its directory entry does not give it plainly: its bytes
/// [desde, hasta), without its terminator (desde -1: as the entry gives them).
struct AjusteCampo {
    qint64 desde = -1, hasta = -1;
    qint64 deMas = 0;   // bytes its length runs past its terminator
    qint64 faltan = 0;  // bytes its length stops short of its terminator
    bool adelantado = false;  // its span begins on the terminator of the field before it, or some bytes before
    bool sinFin = false;      // no terminator where its span ends nor before the next field: its last byte is lost
};

/// The variable fields, each without its field terminator.
class cdatos {
public:
    qint32 Num_campos() const { return m_num; }
    /// Field n, or an empty text for an n outside the fields.
    QByteArray Campo(qint32 n) const { return CampoVista(n).toByteArray(); }
    /// The same without copying; valid while the fields live.
    QByteArrayView CampoVista(qint32 n) const;
    /// Bytes of the data area.
    qsizetype TamanoDatos() const { return m_datos.size(); }
    /// Cuts the fields out of the data area `dat` by the directory's starting positions
    /// and lengths. False when an entry is corrupt or points outside the data area: then
    /// no field is kept. A length short of the field's terminator is read up to it, and so
    /// is a length that runs past it into the next field; a field whose entry begins on the
    /// terminator before it is read from the byte after; a UTF-8 directory that counts
    /// characters is read so; past 99,999 bytes, where five digits start again from 0, each
    /// field is read where it truly starts.
    bool Poner_datos(const QByteArray &dat, const directorio &dir);

private:
    friend class registro;
    // Takes fields already checked, in bytes the record keeps alive.
    void leeEnSitio(QByteArrayView dat, QByteArrayView dir, qint32 entradas, std::vector<qint64> inicios,
                    std::vector<AjusteCampo> ajustes);

    QByteArray m_propio;  // data area and directory when they were given on their own
    QByteArrayView m_datos, m_dir;
    qint32 m_num = 0;
    std::vector<qint64> m_inicios;  // the fields' true starts past 99,999 bytes, or empty
    std::vector<AjusteCampo> m_ajustes;  // where fields are not read as their entries give them, or empty
};

/// One record: leader, directory and fields.
class registro {
public:
    /// Parses the record's bytes (a copy is kept). False when the record is corrupt:
    /// Motivo() says why, and the reader leaves the record out. No box is shown.
    bool Datos(QByteArrayView r);
    /// Parses `r` without copying it: `dueno` owns the bytes and lives as long as the record.
    bool Datos(std::shared_ptr<const void> dueno, QByteArrayView r);
    /// Why the record is corrupt, in the words of the reader's notes; empty for a good one.
    const QString &Motivo() const { return m_motivo; }

    const interchange::cabecera &cabecera() const { return m_cabecera; }
    const interchange::directorio &directorio() const { return m_directorio; }
    const interchange::cdatos &losdatos() const { return m_losdatos; }

private:
    std::shared_ptr<const void> m_dueno;  // owns the bytes the views below point into
    interchange::cabecera m_cabecera;
    interchange::directorio m_directorio;
    interchange::cdatos m_losdatos;
    QString m_motivo;
};

/// Reads a run of ISO 2709 records from a file or a text and keeps them.
class Archivo : public QObject {
    Q_OBJECT
public:
    explicit Archivo(QObject *parent = nullptr);
    ~Archivo() override;

    /// Path of the file to read; empty when a text is given instead.
    QString ElArChIvO;

    /// Records are always cut by the lengths in their leaders; the flag is kept for the
    /// callers, which set it to false.
    void UsarSeparadores(bool usar) { m_usarSeparadores = usar; }
    /// Stops a reading at its next check, and every later reading before its first record.
    void Cancelar() { m_cancelado = true; }

    /// Reads `cadenaISO`, or the file ElArChIvO when the text is empty, into records.
    /// False when the source cannot be read (strMensaje says why), or does not start with
    /// an ISO 2709 leader or holds no readable record (strMensaje empty). ISOCompleto tells whether the first leader
    /// gives 2 indicators and 2-byte subfield codes.
    bool ProcesarArchivo(QString &strMensaje, bool &ISOCompleto, const QByteArray &cadenaISO = {});

    /// Record n (from 0), or nullptr outside the records.
    const registro *RegistroX(qint32 n) const;
    qint32 NumeroRegistros() const { return static_cast<qint32>(m_leidos.size()); }
    /// How record n's text is read (code page 850 outside the records).
    LecturaTexto LecturaRegistro(qint32 n) const;

    /// What the last reading noted of single records, in file order, one text each:
    /// "Registro n del archivo (byte o): <motivo>; se importó." for a record kept in spite
    /// of a fault (read to its terminator, cut short before the next record, its fields read
    /// from the directory's end, a field length short of or past its terminator, an entry that
    /// begins on the terminator before it, a field without its terminator, a directory that
    /// counts characters, fields past 99,999 bytes read in their place) or whose reading was guessed or changed (see above), "…; no se
    /// importó." for one left out (n counts every record of the file from 1, o is the byte
    /// offset of its start in the file). The reader shows no box; the caller shows the whole
    /// list at once. A source that starts with a leader but holds no readable record keeps
    /// its notes too, though ProcesarArchivo returns false. A source whose coding was chosen
    /// on doubt for ten or more records ends with a line that counts them.
    const QStringList &Avisos() const { return m_avisos; }
    /// For each line of Avisos(), the record it speaks of, counted from 0 as RegistroX counts
    /// them; -1 for a record left out and for a line on the whole source.
    const QList<qint32> &RegistrosDeAvisos() const { return m_registrosAvisos; }
    /// Record `queRegistro` as an internal record string; on failure an empty text, and
    /// strMensaje says why. A field whose tag is not three digits, or is 000, is left out,
    /// its tag appended to `dejadas` as the list quotes it (codificacion::Cita; in directory
    /// order; blank fields are not named).
    QString GeneraEtiquetasMARC(qint32 queRegistro, QString &strMensaje, QStringList *dejadas = nullptr) const;
    /// The internal record string `cadena` of record `queRegistro`, when it holds fields but
    /// no 008, gets one in front: the leader's codes (leader/05-07, 17-18) with the 008's own
    /// positions blank, so that a record without an 008 is imported with them.
    void AgregaFijosDelLider(qint32 queRegistro, QString &cadena) const;

signals:
    /// After each record: the number of records read so far, in digits.
    void Reading(const QString &Current);

private:
    // The records read, by where their bytes are: a piece of the source, or bytes of their
    // own (a record joined from wrapped lines). Their parts are cut again when needed.
    struct Leido {
        qint64 desde = 0;
        qint32 largo = 0;
        qint32 propio = -1;  // index in m_propios, or -1 for a piece of the source
        qint32 orden = 0;    // its number in the file, from 1
        qint32 avisos = 0;   // the notes before its coding's, in m_avisos
        bool ajustado = false;  // a field is not read as its entry gives it (Partes::resuelve)
        LecturaTexto lectura = LecturaTexto::Dos;
        codificacion::Evidencia evidencia;
    };
    QByteArrayView bytes(const Leido &l) const;
    // Reads every record in the coding the file's evidence chose, and puts in the notes
    // what the choice names, each after the record's other notes.
    void eligeCodificacion(const codificacion::Eleccion &eleccion, qsizetype marca);

    std::shared_ptr<const void> m_dueno;  // owns the source's bytes
    QByteArrayView m_texto;               // the source, without its byte-order mark
    std::vector<Leido> m_leidos;
    std::vector<std::shared_ptr<const QByteArray>> m_propios;
    mutable std::vector<std::unique_ptr<registro>> m_registros;  // made when first asked for
    bool m_usarSeparadores = false;
    bool m_cancelado = false;
    QStringList m_avisos;
    QList<qint32> m_registrosAvisos;  // the record of each note, or -1
};

namespace detail {
/// Number read from the leading digits of a text (blanks skipped, an optional sign);
/// 0 when there are none. `valido` tells whether any digit was found.
qint64 ValorInicial(QByteArrayView texto, bool *valido = nullptr);
/// The text of one field as the internal record string carries it: subfield delimiters
/// become "^" marks, stray field and record terminators blanks, and the text between them
/// is decoded as `lectura` says (code page 850 with its repairs, MARC-8, UTF-8).
QString TextoCampo(QByteArrayView bytes, LecturaTexto lectura);
/// The same, appended to `destino`.
void AgregaTextoCampo(QString &destino, QByteArrayView bytes, LecturaTexto lectura);
}  // namespace detail

}  // namespace q9::interchange
