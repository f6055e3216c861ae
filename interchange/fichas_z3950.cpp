#include "interchange/fichas_z3950.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "interchange/importar_ficha.h"
#include "interchange/iso2709.h"
#include "records/bitacora_ficha.h"

#include <QCoreApplication>

namespace q9::interchange {

namespace {

constexpr qsizetype MaximoTextoZ3950 = 16 * 1024 * 1024;
const QString TituloError = QStringLiteral("Error al importar ficha via Z39.50");

// The busy pointer for the whole call.
struct RelojDeLaLlamada {
    RelojDeLaLlamada() { core::dialogos().RelojOcupado(true); }
    ~RelojDeLaLlamada() { core::dialogos().RelojOcupado(false); }
};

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

// One received record with its log row, in one transaction. False with the reason.
bool GuardaFichaZ39(QString &cadena, qint32 idbiblioteca, QString &msgError)
{
    records::DatosFicha ficha;
    records::InicializaFicha(ficha);
    ficha.idbiblioteca = BibliotecaDestino(idbiblioteca);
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
    const long r = records::registraBitacora(
        QStringLiteral("P"), 5, QStringLiteral("FIZ39"),
        QStringLiteral("[") + QString::number(ficha.ficha_no) + QLatin1Char('/') + QString::number(ficha.idbiblioteca)
            + QStringLiteral("] Ficha importada Z39"),
        QStringLiteral("analisis.fichas"), ficha.idficha, ficha, QString(), e);
    if (r != 0) {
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
    RelojDeLaLlamada reloj;
    if (cadenaISO.isEmpty() || cadenaISO.size() > MaximoTextoZ3950)
        return false;

    Archivo lector;
    lector.ElArChIvO.clear();
    lector.UsarSeparadores(false);
    QString mensaje;
    bool completo = true;
    if (!lector.ProcesarArchivo(mensaje, completo, cadenaISO))
        return false;

    const qint32 recibidas = lector.NumeroRegistros();
    qint32 guardadas = 0;
    for (qint32 i = 0; i < recibidas; ++i) {
        QString aviso;
        QString cadena = lector.GeneraEtiquetasMARC(i, aviso);
        QString msgError;
        if (GuardaFichaZ39(cadena, idbiblioteca, msgError))
            ++guardadas;
        else
            core::dialogos().Mensaje(msgError, core::Botones::Aceptar, core::Icono::Exclamacion, TituloError);
        QCoreApplication::processEvents();
    }

    if (!lector.Avisos().isEmpty())
        core::dialogos().Mensaje(lector.Avisos().join(QStringLiteral("\r\n")), core::Botones::Aceptar,
                                 core::Icono::Exclamacion, TituloError);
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
