/// The purge list files (.DEP rowsets and .TXT lists of accession numbers), their checks,
/// the work table they are loaded into, and the queries that the wizard's steps show.
#pragma once

#include "core/conexion.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace q9::maintenance {

/// Status colours of a check (&H00BBGGRR): dark red until a check passes, then dark blue.
inline constexpr quint32 ColorEstatusPendiente = 0x000080;
inline constexpr quint32 ColorEstatusCorrecto = 0x400000;

/// A file check's verdict: the status text, its colour (changed only on success) and
/// whether it passed.
struct VeredictoArchivo {
    bool correcto = false;
    QString texto;
    quint32 color = ColorEstatusPendiente;
};

/// Checks a .DEP file's name (library and date of its making). `idBiblioteca` takes the
/// library of the name once its number part passes.
bool ValidarArchivoDEP(const QString &queRuta, VeredictoArchivo &veredicto, qint64 &idBiblioteca);

/// A .TXT list read and judged line by line.
struct LecturaTXT {
    QStringList aceptados;  // in file order; a blank line is an empty number
    int leidas = 0;
    int rechazadas = 0;
    bool sospechosa = false;  // reading stopped: the file does not look like a list
};
/// Lines of a .TXT list: CR LF or a lone CR ends one, a lone LF does not.
QStringList LineasTXT(const QByteArray &bytes);
LecturaTXT LeerListaTXT(const QByteArray &bytes);
/// Checks a .TXT list. `numeros` takes the accepted numbers; it is empty when the check fails.
bool ValidarArchivoTXT(const QString &queRuta, VeredictoArchivo &veredicto, QStringList &numeros);
/// The numbers as the list text: each between apostrophes, joined by commas.
QString TextoListaNUMADQUIS(const QStringList &numeros);

/// One row of a .DEP file whose six fields are sound.
struct FilaDEP {
    qint64 idinventario = 0;
    qint64 idbiblioteca = 0;
    qint64 idejemplar = 0;
    QVariant no_adqui;  // text, or invalid for Null
    qint64 idficha = 0;
    qint64 ficha_no = 0;
};
/// The rows of a .DEP file in file order: the sound ones, and how many were set aside
/// because a field was not a whole number or the accession number was too long.
struct ArchivoDEP {
    QList<FilaDEP> filas;
    int total = 0;
    int descartados = 0;
};
/// Reads a rowset saved as XML. False with the read error text when the bytes are not one.
bool LeerDEP(const QByteArray &bytes, ArchivoDEP &dep, QString &error);
/// Reads the .DEP file at `ruta`; false with the read error text.
bool AbrirArchivoDEP(const QString &ruta, ArchivoDEP &dep, QString &error);

/// Creates the work table when missing, else empties it. True when it is ready and empty.
bool CrearTablaDepuracionAcervo(QString &error);

/// Progress of a fill: value and maximum of the window's bar.
using AvanceCarga = std::function<void(int valor, int maximo)>;

/// Loads the sound rows of a .DEP file into the work table, in one transaction.
bool LlenarTablaDepuracionDEP(const ArchivoDEP &dep, const AvanceCarga &avance, QString &error);
/// Loads the copies of a .TXT list (of library `idBiblioteca`; below 1 every library) and
/// writes the numbers found nowhere to the not-found list in the user's data folder, whose
/// path goes to `rutaNoEncontrados`. True when copies were loaded.
bool LlenarTablaDepuracionTXT(const QStringList &numeros, const AvanceCarga &avance, QString &error,
                              qint64 idBiblioteca, QString *rutaNoEncontrados = nullptr);

/// The copies of the work table that still exist in their library (the step-3 query);
/// the recordset even when it has no rows.
core::Recordset ConsultaEjemplaresDepuracion(long &cuenta, QString &error);
/// The same, with no recordset and a text when it fails or finds nothing.
core::Recordset CargaRSdepuracionAcervo(long &cuenta, QString &error);
/// The records of library `idBiblioteca` named by the work table that have no copy (step 4).
core::Recordset ConsultaFichasSinEjemplares(qint64 idBiblioteca, QString &error);
/// How many such records there are; -1 when the query fails.
qint64 NumFichasSINejemp(qint64 idBiblioteca, QString &strError);

/// Records and copies of the work table for an inventory and library, as the statistics
/// show them; `ejemplares` is Null when there are none.
struct ConteoDepuracion {
    qint64 fichas = 0;
    QVariant ejemplares;
};
/// What the purge list holds (`cruzado` false) or what of it still matches the collection.
bool ContarDepuracion(bool cruzado, qint64 idInventario, qint64 idBiblioteca, ConteoDepuracion &conteo,
                      QString &error);
/// The library of the work table's first row, when it names one (-1 when empty).
bool BibliotecaDeTablaDepuracion(qint64 &idBiblioteca, QString &error);

/// One station purges at a time: the purge's hold, kept on the session's connection until
/// released. False with `ocupada` when another station holds it.
bool TomarDepuracion(bool &ocupada, QString &error);
void SoltarDepuracion();

inline const QString MensajeDepuracionOcupada =
    QStringLiteral("Hay una depuración del acervo en proceso en otra estación. Intente más tarde.");

}  // namespace q9::maintenance
