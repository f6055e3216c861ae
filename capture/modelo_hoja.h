/// The worksheet's model: its rows, their definitions, the appearance values and the
/// gap between rows, the capture-format loader, and the text rules of the keys and of
/// entering and leaving a row. The control CapturaQ9 draws it; without a control it
/// still answers every member of HojaCaptura.
#pragma once

#include "capture/anfitrion_hoja.h"
#include "records/hoja_captura.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>

namespace q9::core {
class DocumentoXML;
}

namespace q9::capture {

constexpr int MaxFilasHoja = 200;

struct DefinicionEtiqueta {
    qint16 numero = 0;
    QString mensaje;
    QString ayuda;    // whole markup of the definition's ayuda element
    QString ejemplo;  // whole markup of its ejemplo element
    float lineas = 0;
};

struct FilaHoja {
    QString texto;
    QString indicador;   // the whole indicator text given; the box shows its first two characters
    QString referencia;  // hidden reference (authority link; processed copy for 050/082)
    bool bloqueada = false;
    QString memoriaTecla;  // code of the last key released in the content box
};

/// A run-time error as the worksheet reports it: number and description.
struct ErrorHoja {
    ErrorHoja() = default;
    ErrorHoja(int n, const QString &d, const QString &f = {}) : numero(n), descripcion(d), fuente(f) {}
    int numero = 0;
    QString descripcion;
    QString fuente;
    explicit operator bool() const { return numero != 0; }
};
/// "<number with sign position> - <description>": " 9001 - Nodo length=0".
QString TextoError(const ErrorHoja &e);
ErrorHoja ErrorIndice();  // 9
ErrorHoja ErrorTipos();   // 13
ErrorHoja ErrorObjeto();  // 91

/// What draws a worksheet. The model tells it what changed and asks it for the parts of
/// the focus processing that live on the screen.
class VistaHoja {
public:
    virtual ~VistaHoja() = default;
    /// Rows 1 and up built again from the definitions (after a load or Eliminar).
    virtual void Reconstruir() = 0;
    /// One row inserted at `posicion`; the rows below moved one place down.
    virtual void FilaInsertada(int posicion) = 0;
    /// Texts, indicators or lock of row `i` changed.
    virtual void FilaCambiada(int i) = 0;
    /// Every row placed and styled again (when the layout gate is open).
    virtual void Disponer() = 0;
    /// The whole entry of a content box (scroll, caption, styles, first code, caret).
    virtual void Entrar(int i) = 0;
    /// The screen part of leaving a content box: caption joined, normal styles.
    virtual void SalirVisual(int i) = 0;
    /// Keyboard focus into row `i`'s content box.
    virtual void Foco(int i) = 0;
    /// The scroll value was written from outside.
    virtual void Desplazar(int valor) { (void)valor; }
};

/// Rows' kinds for F7 and F9, by tag text.
enum class TipoFila { Clasificacion, Autoridad, Ubicacion, Otra };
TipoFila TipoDeFila(const QString &tagTexto);
/// F6 repeats a row whose caption begins with a number below 100 or above 400.
bool EsRepetible(const QString &caption);
/// The tag as the worksheet passes it: decimal without leading zeros ("20", "245").
inline QString TextoTag(qint16 tag) { return QString::number(tag); }

/// What a key pressed in a content box does (Qt keys are mapped to these codes before).
enum class AccionTecla {
    Grabar,         // F2
    Repetir,        // F6 in a repeatable row
    Clasificacion,  // F7 in 050/082/090
    AutoridadF7,    // formatting when the text lacks "^", then the tag-entry event
    AutoridadF9,    // formatting whatever the text
    Ubicacion856,   // F7 in 856: the electronic-location dialog
    Subcampos856,   // F9 in 856: FormateaSubcampos
    TeclaTexto,     // plain F9 to F12 without a meaning of their own: the stored text at the end
    TipeoLibre,     // a typing key with the box's own behaviour, then the focus step
    Consumir,       // consumed (other rows), then the focus step
    Intacta,        // End, Home, Insert, Delete in other rows: nothing at all
    Mayusculas,     // Alt+1, Alt+2, Alt+3
    DefinirTecla,   // Alt+F9 to Alt+F12
    Navegar,        // Up, Down (Tab passes but does nothing)
    Ninguna,
};
/// The key-down table: code K and shift S (1 Shift, 2 Ctrl, 4 Alt) in a row of tag text
/// `tag` and caption `caption`; `textoTecla` tells whether the key's stored text is set.
AccionTecla AccionDeTecla(int K, int S, const QString &tag, const QString &caption, bool textoTecla = true);

/// Alt+1 (upper), Alt+2 (first non-digit upper, rest lower), Alt+3 (proper case).
QString ConvierteCaso(const QString &texto, int modo);

/// The text keys file "F9-F12.DAT" (Windows-1252, CR LF), in the per-user settings folder.
QString RutaTeclasTexto();
/// The four texts, F9 to F12; a missing or unreadable file gives four empty texts.
QStringList LeeTeclasTexto();
bool GuardaTeclasTexto(const QStringList &textos);
/// One line of the file: each text quoted, an inner quote doubled, commas between.
QByteArray LineaTeclasTexto(const QStringList &textos);
QStringList LeeLineaTeclasTexto(const QByteArray &linea);

// Appearance values: "cabecera/mensaje/negrita" and so on, 37 paths.
QStringList RutasApariencia();
/// "&H" + text read as a hexadecimal number; false when it is not one.
bool LeeColor(const QString &texto, quint32 &color);
/// "H00" + the value in upper-case hexadecimal, padded to six digits.
QString TextoColor(quint32 color);
/// A flag value counts as true when it is non-zero.
bool Bandera(const QVariant &v);

/// A font without the platform: what the font properties carry.
struct Fuente {
    QString nombre;
    double tamano = 0;
    bool negrita = false, cursiva = false, subrayada = false;
    bool operator==(const Fuente &) const = default;
};

class ModeloHoja : public records::HojaCaptura {
public:
    ModeloHoja();

    void setVista(VistaHoja *v) { m_vista = v; }
    void setAnfitrion(AnfitrionHoja *a) { m_anfitrion = a; }
    AnfitrionHoja &Anfitrion();

    // HojaCaptura.
    void Limpiar() override;
    void Eliminar() override;
    void Reacomodar() override;
    void BorrarFormulario() override;
    void LockEtiquetas(bool Valor) override;
    qint16 CountEtiquetas() const override { return m_count; }
    QString LeerTagIndicador(qint16 queTag, qint16 numRepetible = 0) const override;
    void AsignaTagIndicador(qint16 NumTag, const QString &Valor) override;
    QString LeerTagContenidoRef(qint16 NumTag) const override;
    QString ValorEtiquetaNum(qint16 num) const override;
    bool AsignaValorEtiquetaNum(qint16 num, const QString &Valor) override;
    void EntradaEtiquetaNo(qint16 NumEtiqu, const QString &Valor) override;
    void AsignaNombreaEtiqueta(qint16 NumTag, const QString &NuevoNombre) override;
    void AsignaTagContenidoRef(qint16 indice, const QString &Valor) override;
    QString ValorEtiqueta(qint16 indice) const override;
    QString ValorEtiquetaInd(qint16 indice) const override;
    void EntradaEtiqueta(qint16 indice, const QString &Valor) override;
    void EntradaEtiquetaInd(qint16 indice, const QString &Valor) override;
    QString LeerContenidoRef(qint16 indice) const override;
    QString IndicadorCompleto(qint16 indice) const override;
    QString NombreEtiqueta(qint16 indice) const override;
    qint16 NumEtiqueta(qint16 indice) const override;
    void CargarXML(const QString &xml, bool ParaRevistas = false) override;
    void CargaEtiquetas(bool ParaRevistas = false) override;
    int InsertaEtiqueta(qint16 Posicion) override;
    void EliminaControles() override;
    void PerderFoco(qint16 queIndice) override;
    void DarFoco(qint16 queIndice = 0, qint16 KeyCode = 0, qint16 Shift = 0) override;
    bool SinScroll() const override { return m_sinScroll; }
    qint16 LastIndexTag() const override { return m_lastIndexTag; }
    void setLastIndexTag(qint16 v) override { m_lastIndexTag = v; }
    bool NoRefreshResize() const override { return m_noRefreshResize; }
    void setNoRefreshResize(bool v) override { m_noRefreshResize = v; }
    QString Tabla() const override { return m_tabla; }
    void setTabla(const QString &v) override { m_tabla = v; }
    bool Enabled() const override { return m_enabled; }
    void setEnabled(bool v) override;
    qint32 ScrollValue() const override { return m_scrollValor; }
    void setScrollValue(qint32 v) override;
    qint32 ScrollChange() const override { return m_scrollPaso; }
    qint32 ScrollMaxValue() const override { return m_scrollMax; }

    // State the control reads and keeps.
    qint32 tipo() const { return m_tipo; }
    void setTipo(qint32 t) { m_tipo = t; }
    qint16 Separacion() const { return m_separacion; }
    /// A numeric value (rounded) becomes the gap and relays; any other is ignored.
    /// False with error 6 when the number does not fit 16 bits.
    bool setSeparacion(const QVariant &valor);
    bool CompuertaAbierta() const { return m_compuerta; }
    void setSinScroll(bool v) { m_sinScroll = v; }
    void setScroll(qint32 valor, qint32 maximo, qint32 paso);
    /// Rows that exist: CountEtiquetas + 1, or 1 after EliminaControles.
    int FilasExistentes() const { return int(m_filas.size()); }
    const DefinicionEtiqueta &Definicion(int i) const { return m_def[size_t(i)]; }
    const FilaHoja &Fila(int i) const { return m_filas[i]; }
    FilaHoja &Fila(int i) { return m_filas[i]; }
    /// The caption of row i: "020 - name" on a MARC sheet, the name alone otherwise.
    QString Caption(int i) const;
    QString TextoTagFila(int i) const { return TextoTag(m_def[size_t(i)].numero); }
    /// The row's text as the user typed it into the box (no echo to the view).
    void TextoDesdeVista(int i, const QString &t) { m_filas[i].texto = t; }
    /// The indicator pair typed into the box; the rest of a longer text stays.
    void IndicadorDesdeVista(int i, const QString &par);
    void BloquearFila(int i, bool texto, bool indicador);

    // Appearance values.
    QVariant Apariencia(const QString &ruta) const { return m_apariencia.value(ruta); }
    void setApariencia(const QString &ruta, const QVariant &v) { m_apariencia.insert(ruta, v); }
    /// Defaults of the values still unset, and of a gap of 0 (each time the control shows).
    void DefectosAlMostrar();
    /// Colour of a value; error 13 when its text is not hexadecimal. Unset reads as 0.
    ErrorHoja ColorApariencia(const QString &ruta, quint32 &color) const;
    /// Content font from `contenido` (size rounded when `redondear`).
    Fuente FuenteContenido(bool redondear = true) const;
    /// Bold, italic, underline of a style ("cabecera/mensaje" …).
    Fuente BanderasEstilo(const QString &estilo) const;

    // Focus processing (text part).
    /// Entry: a non-empty text without a first "^" gets "^a" (or "^g" in 773 of an
    /// analytic record). True when the text changed.
    bool PrefijoEntrada(int i);
    /// Leaving: "^a" prefix, indicators normalised, the assistant when the host says so,
    /// the 050/082 copy. Stops at an empty text.
    void ProcesoSalidaTexto(int i);
    /// Runs AsistenteMARC on row i's text and writes the joined result back.
    void AplicaAsistente(int i);
    /// F7/F9 formatting of an authority-controlled row.
    void FormateoAutoridad(int i);
    void FormateoSubcampos(int i);
    /// F6: a new row below i and its leave processing; false (after a beep) when full.
    bool Repetir(int i);
    void ConvierteFilas(int i, int modo, bool todas);
    /// Alt+F9..Alt+F12: asks for the key's text and stores it. `n` 0..3.
    void DefinirTeclaTexto(int n);

    /// Load and layout counters (tests and the benchmark read them).
    int ContadorReconstrucciones() const { return m_reconstrucciones; }

private:
    int FilaDeTag(qint16 tag) const;
    void Cambiada(int i);
    ErrorHoja LeerDocumento(const core::DocumentoXML &doc);
    ErrorHoja ConstruirFilas();

    std::array<DefinicionEtiqueta, MaxFilasHoja> m_def{};
    QVector<FilaHoja> m_filas;
    qint16 m_count = 0;
    qint32 m_tipo = 0;
    qint16 m_separacion = 0;
    QMap<QString, QVariant> m_apariencia;
    bool m_enabled = true;
    bool m_compuerta = false;
    bool m_sinScroll = false;
    bool m_noRefreshResize = false;
    qint16 m_lastIndexTag = 0;
    QString m_tabla;
    qint32 m_scrollValor = 0, m_scrollMax = 0, m_scrollPaso = 0;
    VistaHoja *m_vista = nullptr;
    AnfitrionHoja *m_anfitrion = nullptr;
    int m_reconstrucciones = 0;
};

}  // namespace q9::capture
