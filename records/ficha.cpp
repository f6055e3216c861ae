/*
 * Provides the table type that carries tags and copies between the editor and the store, with the
 * basic helpers for a record. A table is either a real grid or a single scalar, and reads through
 * Celda and Texto work on both: whatever is not a cell of a grid comes back empty. A special
 * one-cell grid stands for a record without copies, and FilaSinEjemplar recognises its mark.
 */
#include "records/ficha.h"

#include "core/conexion.h"

namespace q9::records {

Arreglo2D Arreglo2D::Tabla(int columnas, int filas)
{
    Arreglo2D a;
    a.m_tipo = Tipo::Tabla;
    // The outer vector holds columns, so cells are addressed [column][row]. Negative sizes become
    // 0, and the row count is kept apart because a table with no columns could not tell it.
    a.m_celdas = QVector<QVector<QVariant>>(qMax(columnas, 0), QVector<QVariant>(qMax(filas, 0)));
    a.m_filas = qMax(filas, 0);
    return a;
}

Arreglo2D Arreglo2D::Escalar(const QVariant &valor)
{
    Arreglo2D a;
    a.m_tipo = Tipo::Escalar;
    a.m_escalar = valor;
    return a;
}

Arreglo2D Arreglo2D::SinEjemplares()
{
    Arreglo2D a = Tabla(1, 1);
    a[0][0] = MarcaSinEjemplares;
    return a;
}

QVariant Arreglo2D::Celda(int columna, int fila) const
{
    // A scalar or an index outside the grid gives an invalid QVariant instead of touching
    // m_celdas.
    if (!EsArreglo() || columna < 0 || columna >= Columnas() || fila < 0 || fila >= m_filas)
        return {};
    return m_celdas[columna][fila];
}

QString Arreglo2D::Texto(int columna, int fila) const
{
    const QVariant v = Celda(columna, fila);
    if (!v.isValid())
        return {};
    // Dates get a fixed format here, so the text does not depend on Qt's default conversion.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

bool Arreglo2D::FilaSinEjemplar(int fila) const { return Texto(0, fila) == MarcaSinEjemplares; }

void InicializaFicha(DatosFicha &ficha)
{
    // The holding is the one value that survives the reset.
    const qint32 idholding = ficha.idholding;
    ficha = DatosFicha();
    ficha.idholding = idholding;
}

QString TextoTipoMaterial(qint16 tipo)
{
    static const char *const nombres[] = {"LIBRO",
                                          "TESIS",
                                          "MAPAS",
                                          "VIDEO",
                                          "CD-ROM, DVD",
                                          "FOTOGRAFÍAS",
                                          "DIAPOSITIVAS",
                                          "DISQUETES",
                                          "MÚSICA",
                                          "MICROFILM",
                                          "ARCHIVOS DE COMPUTADORA",
                                          "PINTURA",
                                          "ESCULTURA",
                                          "OTRO",
                                          "RECURSO CONTINUO",
                                          "ANALITICA",
                                          "GUÍA",
                                          "FOLLETO",
                                          "LIBRO ELECTRÓNICO"};
    if (tipo < 1 || tipo > 19)
        return QStringLiteral("No especificado");
    // Types count from 1 and the array from 0: type 15 reads index 14, "RECURSO CONTINUO". A new
    // name needs the upper limit above raised as well.
    return QString::fromUtf8(nombres[tipo - 1]);
}

qint32 GetFichaNo(qint32 idficha)
{
    if (idficha <= 0)
        return 0;
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(QStringLiteral("SELECT ficha_no FROM analisis.fichas WHERE idficha=")
                                                + QString::number(idficha),
                                            cuenta, error);
    // A failed query and an unknown record both give 0, so callers cannot tell them apart.
    if (!error.isEmpty() || !rs.valido() || rs.Eof())
        return 0;
    return rs.Campo(0).toInt();
}

}  // namespace q9::records
