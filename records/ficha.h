/// One bibliographic record in memory (DatosFicha), its reset and small helpers.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

namespace q9::records {

/// The only cell of the copies array of a record without copies.
inline const QString MarcaSinEjemplares = QStringLiteral("<NULL>");

/// A two-dimensional table of values indexed [column][row], both from 0, or a single
/// value when it holds no table (Null after a reset, the number 1 while copies load, an
/// empty text after a failed load). Readers index it by position: `ficha.etiquetas[4][i]`.
class Arreglo2D {
public:
    Arreglo2D() = default;

    static Arreglo2D Tabla(int columnas, int filas);
    static Arreglo2D Escalar(const QVariant &valor);
    /// The 1 x 1 table holding "<NULL>": a record without copies.
    static Arreglo2D SinEjemplares();

    /// Nothing assigned (VB Null).
    bool EsNulo() const { return m_tipo == Tipo::Nulo; }
    bool EsArreglo() const { return m_tipo == Tipo::Tabla; }
    /// The single value when it holds no table.
    QVariant Valor() const { return m_escalar; }

    int Columnas() const { return EsArreglo() ? static_cast<int>(m_celdas.size()) : 0; }
    int Filas() const { return m_filas; }
    /// Upper bounds of the two dimensions (-1 when empty).
    int UBound1() const { return Columnas() - 1; }
    int UBound2() const { return Filas() - 1; }

    QVector<QVariant> &operator[](int columna) { return m_celdas[columna]; }
    const QVector<QVariant> &operator[](int columna) const { return m_celdas[columna]; }
    /// The cell, or an invalid value out of range.
    QVariant Celda(int columna, int fila) const;
    /// The cell as text (NULL as empty).
    QString Texto(int columna, int fila) const;

    /// True when row `fila` is the "<NULL>" marker row.
    bool FilaSinEjemplar(int fila) const;

private:
    enum class Tipo { Nulo, Escalar, Tabla };
    Tipo m_tipo = Tipo::Nulo;
    QVariant m_escalar;
    QVector<QVector<QVariant>> m_celdas;
    int m_filas = 0;
};

/// Positions of the tag array's columns.
enum ColumnaEtiqueta : int {
    EtqInd1 = 0,
    EtqInd2 = 1,
    EtqTag = 2,
    EtqSubcampo = 3,
    EtqDatos = 4,
    EtqContenido = 5,
    EtqJerarquia = 6,
    EtqPosicion = 7,
};

/// One bibliographic record, fields in the program's order.
struct DatosFicha {
    qint32 idficha = -1;
    qint32 idbiblioteca = 0;
    qint32 ficha_no = 0;
    QDateTime fechaficha = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    QDateTime fechacaptura = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    QString datosfijos;  // coded fixed fields, 58 characters when set
    QString fecha1;      // first year of publication as digits
    QString fecha2;      // second year of publication
    QString idiomapub = QStringLiteral("   ");
    QString lugarpub = QStringLiteral("   ");
    Arreglo2D etiquetas;  // tag rows, [column][row] (ColumnaEtiqueta)
    qint16 idtipomaterial = 0;
    Arreglo2D ejemplares;  // copies, [column][row], layout by loader and type
    QString estatus = QStringLiteral("   ");
    QString titulo;
    QString autor;
    QString editorial;
    QString isbn;
    QString clasificacion;
    qint32 numejemplares = 0;
    QString titulorevista;
    QString volnum;  // host issue of an analytic
    qint32 idholding = 0;

    // Other names the record store uses for the same fields.
    QString &DatosFijos() { return datosfijos; }
    const QString &DatosFijos() const { return datosfijos; }
    QString &textofecha1() { return fecha1; }
    const QString &textofecha1() const { return fecha1; }
    QString &textofecha2() { return fecha2; }
    const QString &textofecha2() const { return fecha2; }
    Arreglo2D &tags() { return etiquetas; }
    const Arreglo2D &tags() const { return etiquetas; }
    QString &volnumrevista() { return volnum; }
    const QString &volnumrevista() const { return volnum; }
};

/// Resets every field but idholding.
void InicializaFicha(DatosFicha &ficha);

/// The fixed name of a material type; "No especificado" outside 1 to 19.
QString TextoTipoMaterial(qint16 tipo);

/// The record's ficha_no, 0 for an id of 0 or less, a failure or no row.
qint32 GetFichaNo(qint32 idficha);

}  // namespace q9::records
