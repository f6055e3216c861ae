/// Program-wide values of record interchange, under the names the program uses for them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace q9::interchange {

/// One element of the tag vector.
struct EtiquetaVectorMARC {
    qint16 tag = 0;                              // 1 for 001, 245 for 245; 0 unfilled
    QString indicadores = QStringLiteral("  ");  // always two characters, "#" for blank
    QString contenido;
};

/// The last decoded host-item entry (773) of an imported analytic.
struct DatosT773 {
    QString titulo;         // $t, the serial's title
    QString publicacion;    // $d, place : publisher, date
    QString numeracion;     // $g, «2005 (vol. 3, num. 2)»
    QString issn;           // $x
    QString clasificacion;  // $c
};

struct SesionInterchange {
    /// Fields of the last record cut by RellenaVectorMARC; element 0 is the header.
    QVector<EtiquetaVectorMARC> VectorMARC{EtiquetaVectorMARC{}};
    /// Export settings the ISO export window sets and the writer reads.
    QString CaracterIndicadorNulo;
    QString DelimitadorSubcampoISO = QStringLiteral("\x1F");
    QString TerminadorCampoISO = QStringLiteral("\x1E");
    QString TerminadorRegistroISO = QStringLiteral("\x1D");

    /// The last 773 read by DecodificaT773.
    interchange::DatosT773 DatosT773;

    /// Record-number sets of the export selection: byte k (from 1) holds the numbers
    /// 8(k-1) to 8(k-1)+7, the lowest in the least significant bit. Held here from
    /// index 0 (byte k is element k - 1).
    QByteArray BitsFichasMarcadas = QByteArray(1, '\0');
    QByteArray BitsRangosFichas = QByteArray(1, '\0');
    /// The export module's per-record bit map (the QRV export grows and sets it).
    QByteArray MapaBitsFichas = QByteArray(1, '\0');
    /// Ids read from the last id file: entry 0 unused, entries 1..n in file order.
    QStringList IdFichasArchivo{QString()};

    /// The Z39.50 search (the server list itself is core::config().ServidoresZ3950).
    quint8 NumResultadosZ3950 = 0;     // records per page of the current server
    bool HayServidorZ3950 = false;     // a server was set up in this run
    qint32 RegistrosPaginaZ3950 = 0;   // records per page of the current search
    qint32 InicioZ3950 = 0;            // first position of the page to fetch
    QString HostZ3950;
    quint16 PuertoZ3950 = 0;
    QString BaseDatosZ3950;
    /// Per line of the result list (slots 0 to 100): display string and raw record.
    QStringList FichasVistaZ3950 = QStringList(101);
    QVector<QByteArray> FichasISOZ3950 = QVector<QByteArray>(101);
};

SesionInterchange &sesionInterchange();
/// Puts every value of record interchange back to its start value.
void ReiniciarSesionInterchange();

inline QVector<EtiquetaVectorMARC> &VectorMARC() { return sesionInterchange().VectorMARC; }

}  // namespace q9::interchange
