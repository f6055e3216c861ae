/*
 * Builds and runs the INSERT that adds one event to analisis.productividad. SentenciaBitacora
 * checks the arguments and composes the text without touching the database; registraBitacora sends
 * that text through ExecuteSQLaction and turns the outcome into a return code. The analyst is read
 * from the session while the text is built, so the session's user must be set before. The failure
 * text has a function of its own so that a caller that sends the statement itself can report it in
 * the same words.
 */
#include "core/bitacora.h"

#include "core/conexion.h"
#include "core/literales.h"
#include "core/sesion.h"

namespace q9::core {

long SentenciaBitacora(const QString &tipoMovimiento, long tipoModulo, const QString &operacion,
                       const QString &descripcion, const QString &tabla, long idInterno, const FichaBitacora &ficha,
                       const QString &numAdqui, QString &sql, QString &error)
{
    // Only an exact "P" is kept; any other movement type, an empty one included, is logged as "B".
    const QString tipo = tipoMovimiento == QLatin1String("P") ? QStringLiteral("P") : QStringLiteral("B");
    if (operacion.isEmpty() || descripcion.isEmpty() || tabla.isEmpty() || idInterno == 0) {
        error = QStringLiteral("[registraBitacora]Faltan parametros indispensables");
        return 1;
    }
    QString texto = descripcion;
    QString fichaNo = QStringLiteral("NULL"), biblioteca = QStringLiteral("NULL");
    // Without a record both columns receive the SQL word NULL, which is why they are held as text.
    if (ficha.idficha > 0) {
        fichaNo = QString::number(ficha.ficha_no);
        biblioteca = QString::number(ficha.idbiblioteca);
        QString sufijo;
        if (!ficha.titulo.isEmpty())
            sufijo = (QStringLiteral("/T:") + ficha.titulo.trimmed()).left(25);
        // The limits count the labels: a 40-letter title becomes "/T:" and 22 letters, 25 in all,
        // which leaves "/A:" and 22 letters of the author within the 50.
        if (!ficha.autor.isEmpty())
            sufijo = (sufijo + QStringLiteral("/A:") + ficha.autor.trimmed()).left(50);
        texto += sufijo;
    }
    // The cut comes after the suffix is added, so a long description keeps its start and loses
    // title and author first.
    texto = texto.left(240);
    // One server timestamp gives both the date and the time of the row.
    sql =
        QStringLiteral("INSERT INTO analisis.productividad (analista,fecha,operacion,descripcion,ficha_no,idbiblioteca,"
                       "numadqui,idinterno,tabla,tipomov,modulo) VALUES (")
        + FormatoSQL(sesion().UsuarioActual, 2) + QStringLiteral(",now()::timestamp(0),") + FormatoSQL(operacion, 2)
        + QLatin1Char(',') + FormatoSQL(texto, 2) + QLatin1Char(',') + fichaNo + QLatin1Char(',') + biblioteca
        + QLatin1Char(',') + FormatoSQL(numAdqui, 2) + QLatin1Char(',') + QString::number(idInterno) + QLatin1Char(',')
        + FormatoSQL(tabla, 2) + QStringLiteral(",'") + tipo + QStringLiteral("',") + QString::number(tipoModulo)
        + QStringLiteral(");");
    error.clear();
    return 0;
}

QString ErrorInsercionBitacora(const QString &motivo)
{
    return QStringLiteral("[registraBitacora]error en INSERT a bitacora...") + motivo;
}

long registraBitacora(const QString &tipoMovimiento, long tipoModulo, const QString &operacion,
                      const QString &descripcion, const QString &tabla, long idInterno, const FichaBitacora &ficha,
                      const QString &numAdqui, QString &error)
{
    QString sql;
    if (const long r = SentenciaBitacora(tipoMovimiento, tipoModulo, operacion, descripcion, tabla, idInterno, ficha,
                                         numAdqui, sql, error))
        return r;
    long filas = 0;
    QString e;
    if (!ExecuteSQLaction(sql, filas, e)) {
        error = ErrorInsercionBitacora(e);
        return -1;
    }
    // An INSERT can succeed and add no row, for instance when a trigger discards it.
    if (filas < 1) {
        error =
            QStringLiteral("[registraBitacora]no marco error al insertar, pero regsAfect=") + QString::number(filas);
        return 99;
    }
    error.clear();
    return 0;
}

}  // namespace q9::core
