/// The type-ahead box's logic: the suggestions list, accepting one, its letter case,
/// the keys of the entry box, the built-in suggestion statement and the connection check.
/// The control txtSuggest draws it.
#pragma once

#include "capture/modelo_hoja.h"
#include "core/conexion.h"

#include <QObject>
#include <QVector>

namespace q9::capture {

/// Heights of the box in twips: collapsed and with room for the list.
constexpr int AltoSugerenciasCerrado = 500;
constexpr int AltoSugerenciasAbierto = 1700;

/// Places of the parts for a box `W` twips wide (step 8 of the layout), in twips.
struct DisposicionSugerencias {
    int anchoEntrada = 0;
    int izquierdaBoton = 0;
    bool botonVisible = false;
    int anchoPanel = 0;
    int izquierdaPanel = 0;
    int anchoLista = 0;
};
DisposicionSugerencias DisponerSugerencias(int W, bool ShowBrowseButton, int anchoBoton = 375);

/// Letter case of an accepted suggestion: 0 unchanged, 1 upper, 2 lower, 3 proper.
QString FormatoSugerencia(const QString &texto, int FormatoTexto);

/// "schema.table" of letters, digits and "_" only.
bool NombreTablaValido(const QString &QueTabla);

/// The diagnostic of a failed take-over of a host's connection (passwords as ***).
QString DiagnosticoActivarConexion(const QString &traza, const core::Conexion *cn, int numero, const QString &texto);

class Sugerencias : public QObject {
    Q_OBJECT
public:
    struct Item {
        QString texto;
        qint32 id = 0;
    };

    explicit Sugerencias(QObject *parent = nullptr);

    // Settings.
    bool MostrarSugerencias = false;
    bool noAceptarPrimerSugerencia = false;
    bool ShowBrowseButton = false;
    bool Locked = false;
    bool Enabled = true;
    qint32 FormatoTexto = 1;
    QString cadenaConexion;  // kept for the host, never used to connect

    // State.
    QString Text() const { return m_text; }
    QString TextoDeCatalogo() const { return m_textoCatalogo; }
    QString IdTextoCatalogo() const { return m_idCatalogo; }
    void setTextoDeCatalogo(const QString &t) { m_textoCatalogo = t; }
    void setIdTextoCatalogo(const QString &t) { m_idCatalogo = t; }
    bool ExistenCoincidencias() const { return m_existen; }
    const QVector<Item> &Lista() const { return m_items; }
    int Seleccionado() const { return m_sel; }
    void setSeleccionado(int i) { m_sel = (i >= 0 && i < m_items.size()) ? i : -1; }
    bool ListaVisible() const { return m_listaVisible; }
    int Alto() const { return m_alto; }
    /// The entry box's text as it stands; setting it runs the text-change handling.
    QString Entrada() const { return m_entrada; }
    void setEntrada(const QString &t);
    void setText(const QString &t) { setEntrada(t); }
    /// Text as a stored value only, the entry box left as it is.
    void GuardarTexto(const QString &t) { m_text = t; }

    void MuestraSugerencias(core::Recordset *ElRecordset, bool MostrarLista = true);
    void AceptarSugerencia(bool AceptaPrimero = false);
    /// Runs `cadSQL`, or the built-in statement on `QueTabla` for `Entrada`. No recordset
    /// when the statement fails; `error` (number 90001 or the failure's own) when the
    /// database cannot be reached.
    core::Recordset BuscaSugerencia(const QString &Entrada, const QString &QueTabla, const QString &cadSQL,
                                    ErrorHoja *error = nullptr);
    bool ActivarConexion(core::Conexion *queConexion, QString &MsgError);
    /// Collapses the box and hides the list.
    void Plegar();

    // Keys of the entry box, as codes: key down (true: consumed), character (the code
    // the box types, 0 cancels), key up.
    bool TeclaAbajo(int K);
    int Caracter(int KeyAscii);
    void TeclaArriba(int K, int S);

signals:
    void BrowseClick();
    void BuscarSugerencia(const QString &Texto, int KeyCode, int Shift);
    /// `ElTexto` is the box's own TextoDeCatalogo: a host that changes it changes the box.
    void DatosCambiados(QString *ElTexto, qint32 IdTextoCatalog);
    void NotificaCoincidencias(bool SiHayCoincidencias);
    void KeyPress(int *KeyAscii);
    void Change();
    /// The parts must be shown again (list, height, entry text).
    void Cambio();

private:
    QString m_text, m_entrada, m_textoCatalogo, m_idCatalogo;
    bool m_existen = false;
    QVector<Item> m_items;
    int m_sel = -1;
    bool m_listaVisible = false;
    int m_alto = AltoSugerenciasCerrado;
    core::Conexion *m_conexion = nullptr;
};

}  // namespace q9::capture
