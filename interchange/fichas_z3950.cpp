#include "interchange/fichas_z3950.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "interchange/importacion_iso.h"
#include "interchange/importar_ficha.h"
#include "interchange/iso2709.h"
#include "records/ficha.h"

#include <QCoreApplication>

#include <vector>

namespace q9::interchange {

namespace {

constexpr qsizetype MaximoTextoZ3950 = 16 * 1024 * 1024;
const QString TituloError = QStringLiteral("Error al importar ficha via Z39.50");

qint32 BibliotecaDestino(qint32 idbiblioteca)
{
    if (idbiblioteca > 0)
        return idbiblioteca;
    long cuenta = 0;
    QString e;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT idbiblioteca FROM catalogos.bibliotecas ORDER BY 1 ASC LIMIT 1;"), cuenta, e);
    if (!e.isEmpty() || !rs.valido() || rs.Eof())
        return 1;
    return rs.Campo(0).toInt();
}

// One received record with its log row, in one transaction, into library `idbiblioteca`
// (above 0). False with the reason.
bool GuardaFichaZ39(QString &cadena, qint32 idbiblioteca, QString &msgError)
{
    records::DatosFicha ficha;
    records::InicializaFicha(ficha);
    ficha.idbiblioteca = idbiblioteca;
    ficha.idtipomaterial = 1;

    core::Transaccion tr(core::ConexionBD());
    if (!tr.Iniciada()) {
        msgError = tr.Error();
        return false;
    }
    if (!ImportaFichaMARC(ficha, QStringLiteral("Z39"), cadena, msgError, false, false, false, QString(), 0, true,
                          0))
        return false;
    QString e;
    if (RegistraFichaImportada(ficha, QStringLiteral("FIZ39"), QStringLiteral("Z39"), e) != 0) {
        // The log row belongs to the record: without it nothing of the record stays.
        msgError = e;
        return false;
    }
    if (!tr.Confirmar()) {
        msgError = tr.Error();
        return false;
    }
    return true;
}

}  // namespace

bool procesaISOcomoCadena(QByteArray &cadenaISO, qint32 &idbiblioteca)
{
    core::RelojMientras reloj;
    if (cadenaISO.isEmpty() || cadenaISO.size() > MaximoTextoZ3950)
        return false;

    // The received text (one record a present request) is read as a file of its own: its
    // coding is chosen from its own bytes, MARC-8 when they do not decide, as MARC 21 reads a
    // blank leader/09; a doubt is named in the reader's box below.
    Archivo lector;
    lector.ElArChIvO.clear();
    lector.UsarSeparadores(false);
    QString mensaje;
    bool completo = true;
    if (!lector.ProcesarArchivo(mensaje, completo, cadenaISO))
        return false;

    const qint32 leidas = lector.NumeroRegistros();
    // A record the reader had to leave out was received all the same.
    qint32 recibidas = leidas;
    for (const QString &aviso : lector.Avisos())
        if (aviso.endsWith(QStringLiteral("no se importó.")))
            ++recibidas;
    qint32 guardadas = 0;
    std::vector<bool> guardada(static_cast<size_t>(leidas));
    const qint32 destino = leidas > 0 ? BibliotecaDestino(idbiblioteca) : idbiblioteca;
    for (qint32 i = 0; i < leidas; ++i) {
        QString aviso;
        QString cadena = lector.GeneraEtiquetasMARC(i, aviso);
        lector.AgregaFijosDelLider(i, cadena);
        QString msgError;
        if (GuardaFichaZ39(cadena, destino, msgError)) {
            ++guardadas;
            guardada[static_cast<size_t>(i)] = true;
        } else {
            core::dialogos().Mensaje(msgError, core::Botones::Aceptar, core::Icono::Exclamacion, TituloError);
        }
        QCoreApplication::processEvents();
    }

    // The reader's notes, each line of a record read saying whether it was stored.
    if (!lector.Avisos().isEmpty())
        core::dialogos().Mensaje(AvisosDeImportacion(lector, [&](qint32 n) { return guardada[static_cast<size_t>(n)]; })
                                     .join(QStringLiteral("\r\n")),
                                 core::Botones::Aceptar, core::Icono::Exclamacion, TituloError);
    if (recibidas == 0 || guardadas < recibidas)
        core::dialogos().Mensaje(QStringLiteral("Se importaron ") + QString::number(guardadas) + QStringLiteral(" de ")
                                     + QString::number(recibidas) + QStringLiteral(" fichas recibidas."),
                                 core::Botones::Aceptar, core::Icono::Exclamacion,
                                 QStringLiteral("Importación Z39.50"));
    else
        core::dialogos().Mensaje(QStringLiteral("Ficha importada al acervo de manera satisfactoria"),
                                 core::Botones::Aceptar, core::Icono::Informacion,
                                 QStringLiteral("Importación exitosa"));
    return true;
}

}  // namespace q9::interchange
