/// The general catalogue tables as the catalogues window shows and edits them: the tabs, the
/// list's columns, the editor rows drawn from the tables' metadata, the search of the list,
/// the required check, and the statements that add, change and delete rows.
#pragma once

#include "core/conexion.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace q9::maintenance {

/// Catalogue numbers, the tabs' order.
enum NumeroCatalogo : qint32 {
    CatBibliotecas = 1,
    CatEscuelas = 2,
    CatGrupos = 3,
    CatUsuarios = 4,
    CatEditoriales = 5,
    CatProveedores = 6,
    CatInstituciones = 7,
    CatColecciones = 8,
};
inline constexpr int NumCatalogos = 8;
/// Column positions 1 to 30 have a lookup query; 0 is unused.
inline constexpr int MaxColumnas = 30;

struct Catalogo {
    qint32 numero = 0;
    QString caption;     // the tab's caption
    QString tabla;       // the tab's key: its table in schema catalogos
    QString consulta;    // the data query
    QString campoLlave;  // the column the row filter compares with a list row's key
};

/// The eight catalogues in tab order; null for a number outside 1..8.
const QList<Catalogo> &Catalogos();
const Catalogo *CatalogoPorNumero(qint32 numero);
/// The number of the catalogue whose table is `tabla`; 0 for none.
qint32 NumeroDeTabla(const QString &tabla);

/// The tabs removed for a module value, in the order they go; an empty value is first
/// replaced by "prestamos" (written back into `modulo`).
QList<qint32> TabsQuitados(QString &modulo);

/// The metadata query of a catalogue's table, its name bound as $1. Only schema catalogos:
/// a table of the same name elsewhere must not add rows.
QString ConsultaMetadatos();

/// The 31 lookup queries of a catalogue, by column position (0 unused, "" for none).
QVector<QString> ConsultasRelacion(qint32 catalogo);

/// One column of the list: header, width in twips (0: the list's default), centred, the
/// field shown, and whether the value is padded as a key.
struct ColumnaLista {
    QString titulo;
    int ancho = 0;
    bool centrada = false;
    QString campo;
    bool rellenada = false;
};
QList<ColumnaLista> ColumnasLista(qint32 catalogo);

/// A key's text right-aligned in ten characters, so a text sort orders keys by number.
QString LlaveRellenada(const QString &valor);

/// The cells of the data set's current row, as the list shows them.
QStringList CeldasFila(const core::Recordset &rs, const QList<ColumnaLista> &columnas);

enum class Editor { Texto, Combo, Fecha };

/// An editor row drawn from one metadata row.
struct EspecCampo {
    QString columna;
    QString tipo;            // data_type
    bool requerido = false;  // is_nullable = "NO"
    int ancho = 0;           // width value: the text limit
    int anchoTwips = 0;      // the text box's width
    QString titulo;          // caption as shown, "* " included when required
    Editor editor = Editor::Texto;
    bool foto = false;       // a browse button beside it
    bool sinEditor = false;  // a column named analista: its label only
};

/// One editor row per metadata row (column_name, is_nullable, data_type,
/// character_maximum_length), in ordinal order; `relaciones` as ConsultasRelacion gives.
QList<EspecCampo> EspecsCampos(core::Recordset metadatos, const QVector<QString> &relaciones);
/// The caption of a column name: "_" read as blanks, the first letter upper-cased.
QString TituloColumna(const QString &columna);
/// The scroll bar's maximum for `columnas` editor rows; -1 when it is hidden (under 9).
int MaximoBarra(int columnas);

/// What an editor row holds when a row is saved.
struct ValorCampo {
    QString texto;              // the text box's text
    bool hayFecha = false;      // the date picker holds a date
    QString fecha;              // that date as "yyyy-mm-dd"
    bool comboElegido = false;  // the combo has an entry chosen
    qint32 comboDato = 0;       // that entry's item data
};

/// The required check: the index (from 0) of the first editor row whose value does not
/// fit its required column, or -1 when every row passes.
int PrimerCampoInvalido(const QList<EspecCampo> &campos, const QList<ValorCampo> &valores);
/// "El campo "<caption>" es obligatorio y no contiene un valor apropiado".
QString MensajeCampoRequerido(const QString &titulo);
/// A plain decimal number: optional sign, digits, optional decimal part, blanks around.
bool EsNumeroSimple(const QString &texto);

/// A statement with its values bound.
struct Sentencia {
    QString sql;
    QVariantList parametros;
};

/// The change of the selected row of Bibliotecas, Escuelas or Colecciones, keyed by the
/// list's key text `llave`; false for any other catalogue.
bool SentenciaCambio(qint32 catalogo, const QList<ValorCampo> &valores, const QString &llave, Sentencia &s);
/// The deletion of the selected row; false for any other catalogue.
bool SentenciaBorrado(qint32 catalogo, const QString &llave, Sentencia &s);
/// The question before a deletion, naming the row.
QString PreguntaBorrado(qint32 catalogo, const QString &nombre);

/// The values of a new row, field by field, from the editor rows; a field named analista
/// takes the first 10 characters of `analista`.
QVariantList ValoresNuevaFila(const QList<EspecCampo> &campos, const QList<ValorCampo> &valores,
                              const QString &analista);

/// A catalogue's data set and its column metadata, read on the session's connection.
class DatosCatalogo {
public:
    /// Opens both queries; false with the error text of the one that failed.
    bool Abrir(qint32 catalogo, QString &error);
    bool Abierto() const { return m_abierto; }
    /// Runs the data query again.
    bool Requery(QString &error);
    /// The row of the data set whose key column equals a list row's key (-1: none).
    int FilaDeLlave(const QString &llave) const;
    void Cerrar();

    core::Recordset &Datos() { return m_datos; }
    core::Recordset &Metadatos() { return m_metadatos; }
    const QStringList &Columnas() const { return m_columnas; }
    QString Tabla() const { return m_catalogo ? m_catalogo->tabla : QString(); }

private:
    const Catalogo *m_catalogo = nullptr;
    core::Recordset m_datos;
    core::Recordset m_metadatos;
    QStringList m_columnas;
    bool m_abierto = false;
};

/// Outcome of a save or a deletion: done; refused by the server, its own box shown; or failed,
/// the general box shown.
enum class Resultado { Hecho, Rechazado, Fallo };

/// Runs a change statement and shows the box of a refusal: box A (duplicate key), box B (rows of
/// other catalogues refer to the key) or "No se modificó ningún registro".
Resultado EjecutarCambio(const Sentencia &s);
/// Adds the new row, every column's value as untyped text (NULL for none), so the server
/// casts and refuses what the column cannot take; shows the box of a failure.
Resultado AgregarFila(const DatosCatalogo &datos, const QVariantList &valores);
/// Runs a deletion and shows the box of a refusal; `filas` the rows deleted.
Resultado EjecutarBorrado(const Sentencia &s, long &filas);
/// The general failure box "QUIRVA9 - ERROR".
void MostrarErrorGeneral(const QString &numero, const QString &descripcion);

/// The search of the list: from the row after `seleccionada` (0-based, -1 for none), the
/// first row whose text contains `texto` (or equals it, with `completa`), both in lower
/// case. The row number from 1, or 0 for none.
int BuscarElementoList(const QStringList &textos, int seleccionada, const QString &texto, bool completa);

/// ClaveSeleccionada and CatalogoActual as numbers (they are kept as text in the session).
qint32 ClaveSeleccionadaActual();
void PonerClaveSeleccionada(qint32 clave);
qint32 CatalogoActualNumero();

}  // namespace q9::maintenance
