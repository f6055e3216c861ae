/// The label window's logic: the sheet of cells, placing a copy's label, the previews,
/// selection, resizing, printing, the entry box's events, the list runs, the settings file
/// and the hand-off from the shipment windows. The window (ui/g1et_0) shows the controls and
/// hands every event here; this class reads and sets the controls through VistaEtiquetas.
#pragma once

#include "labels/estilos.h"
#include "labels/superficie.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace q9::labels {

/// The printer as the sheet prints on it: a surface in twips with its printable area as
/// ScaleWidth and ScaleHeight, and the end of the job.
class ImpresoraEtiquetas : public SuperficieEtiqueta {
public:
    /// Ends the document (one page); false with `error` when the job could not be sent.
    virtual bool EndDoc(QString &error) = 0;
    /// Discards the job.
    virtual void KillDoc() = 0;
    /// The PDF file the job writes; empty when it goes to a printer.
    QString archivoPdf;
};

/// The window's controls as the logic reads and sets them.
class VistaEtiquetas {
public:
    virtual ~VistaEtiquetas() = default;

    enum class Boton {
        BtnAgregar,
        cmdSiguiente,
        cmdAbrirLista,
        cmdGrabarLista,
        cmdLista,
        cmdListaSiguientes,
        cmdBorrarSeleccLista,
        cmdLimpiarLista,
        BtnImprimir,
        Aplicar_ColsReng,
    };
    enum class Texto { M1, M2, M3, M4, txtSep, Cols1, Fils1 };
    enum class Casilla { chkBordes, chkBordePagina, chkFranjaSuperior, chkColeccion, chkConsecutivo };

    // Entry and information boxes.
    virtual QString TxtCB() const = 0;
    virtual void setTxtCB(const QString &texto) = 0;
    /// Puts the focus on TxtCB when it is visible.
    virtual void FocoTxtCB() = 0;
    virtual void setTXTinfo(const QString &texto) = 0;

    // Settings controls.
    virtual QString TextoControl(Texto t) const = 0;
    virtual void setTextoControl(Texto t, const QString &v) = 0;
    virtual bool Marcada(Casilla c) const = 0;
    virtual void setMarcada(Casilla c, bool v) = 0;
    /// The selected optClas (0 LC, 1 Dewey, 2 Local), -1 when none is.
    virtual int optClas() const = 0;
    virtual void setOptClas(int k) = 0;
    /// The selected OptEstilo (0 to 9), -1 when none is.
    virtual int OptEstilo() const = 0;
    /// Sets OptEstilo(k): true selects it, false unselects it when it is the selected one.
    virtual void setOptEstilo(int k, bool v) = 0;
    /// The single border of sample picture Image1(k).
    virtual void setBordeImage1(int k, bool v) = 0;
    /// CmbBiblioteca: its entries (text, item data), the first selected; the selected
    /// entry's item data.
    virtual void LlenarCmbBiblioteca(const QVector<QPair<QString, qint32>> &entradas) = 0;
    virtual qint32 BibliotecaElegida() const = 0;

    // Buttons.
    virtual void Habilitar(Boton b, bool v) = 0;
    virtual bool Habilitado(Boton b) const = 0;
    /// BtnAgregar as the window's default button, or not.
    virtual void setAgregarPredeterminado(bool v) = 0;

    // The list and its labels.
    virtual QStringList List1() const = 0;
    virtual void setList1(const QStringList &entradas) = 0;
    /// Index of the selected entry, -1 when none.
    virtual int List1Seleccionado() const = 0;
    virtual void setLblListInfo(const QString &t) = 0;
    virtual void setLblListStatus(const QString &t) = 0;

    // Printer labels: the default printer's name, port and status; the error picture.
    virtual void MostrarImpresora(const QString &dispositivo, const QString &puerto, const QString &estado) = 0;
    virtual void setPicPrinterErrorVisible(bool v) = 0;

    // Panels.
    /// The preview panel's normal (true) or inactive (false) look and state.
    virtual void setPanelPreviewActivo(bool v) = 0;
    virtual void setPanelConfigurarVisible(bool v) = 0;

    // Previews.
    /// PctEstruct's width and height in twips.
    virtual double AnchoPctEstruct() const = 0;
    virtual double AltoPctEstruct() const = 0;
    virtual SuperficieEtiqueta &PctEstruct() = 0;
    virtual SuperficieEtiqueta &PctPP() = 0;
    /// Shape1, the red marker, in PctEstruct's pixels.
    virtual void ColocarShape1(int izquierda, int arriba, int ancho, int alto) = 0;
    /// The previews have been drawn into: show them again.
    virtual void RefrescarVistas() = 0;

    // Printer.
    /// Whether a printer is installed; its device name and port.
    virtual bool HayImpresora() const = 0;
    virtual QString NombreImpresora() const = 0;
    virtual QString PuertoImpresora() const = 0;
    /// Whether the window can print to a PDF file too, so that it prints with no printer.
    virtual bool OfreceArchivoPdf() const = 0;
    /// Starts a job on the chosen target (a printer, or a PDF file the user names);
    /// nullptr with `error` when it cannot, with an empty `error` when the user cancelled.
    virtual ImpresoraEtiquetas *AbrirImpresora(QString &error) = 0;

    /// Closes the window.
    virtual void Cerrar() = 0;
};

/// The two module-level values of a list run; they outlive the window.
struct EstadoListaEtiquetas {
    bool ProcesandoLista = false;
    QString NumAdquiPendiente;
};
EstadoListaEtiquetas &ModuloEtiquetas();

/// The settings file: "Impr_CBarras.cnf" under the per-user settings folder.
QString RutaConfiguracionEtiquetas();

/// The 19 values of the settings line, each as read (nullopt: could not be read).
QVector<std::optional<QString>> LeerLineaConfiguracion(const QString &linea);

// Helpers of the placing, pure.
/// The call number with CR LF, "/", "\", " ^b", "^b" and double blanks made single blanks.
QString LimpiaClasificacion(const QString &clasificacion);
/// The detail text of a copy: serial year, volume, number; or copy, volume, tome.
QString TextoDetalle(qint32 idtipomaterial, qint16 revanio, qint32 revvol, qint32 revnum, qint16 ejemplar,
                     const QString &volumen, qint16 tomo);
/// The short text: the short name, or the library name abbreviated.
QString TextoCorto(const QString &nombreCorto, const QString &nombreBiblioteca);
/// The consecutive suggestion after `t`.
QString SiguienteConsecutivo(const QString &t);
/// The information text: title, then author, ISBN and call number each on a new line.
QString TextoInformacion(const QString &titulo, const QString &autor, const QString &isbn,
                         const QString &clasificacion);

class EtiquetasBarras {
public:
    explicit EtiquetasBarras(VistaEtiquetas &vista);

    // Public members the shipment windows set.
    QString ListaNUMADQUIS;
    bool ProcesarLista = false;

    // Sheet state.
    qint16 NumColumnas = 0;
    qint16 NumRenglones = 0;
    QVector<CeldaEtiqueta> Celdas;
    qint16 CeldaActual = 0;
    qint32 AnchoVista = 0;
    qint32 AltoVista = 0;
    static constexpr int MargenVista = 5;

    // Window state.
    qint32 TotalProcesados = 0;
    QString UltimoTextoSugerido;
    bool AgregarConEnter = false;
    /// False when the load stopped before the sheet was set up: placing, the list buttons
    /// and printing stay off.
    bool HojaLista = false;

    int NumCeldas() const { return int(Celdas.size()); }
    bool HayEtiquetas() const;

    // Opening, activation and closing.
    void Form_Load();
    void Form_Activate();
    /// Writes the settings file.
    void Form_Unload();
    void cmdRegresar_Click();
    void cmdConfiguracion_Click();
    void cmdCerrarOpciones_Click();
    void Cols1_Change();
    void Fils1_Change();
    bool ProcesarListaNA(const QString &laLista, bool BorrarDatosPrevios);

    // The sheet.
    void BtnAgregar_Click();
    void Redibujar();
    void DibujaCeldaVista(int i);
    void ImpPctPP();
    void PintaCuadroRojo();
    /// Release point in PctEstruct's pixels.
    void PctEstruct_MouseUp(double X, double Y);
    /// Key codes 37 left, 38 up, 39 right, 40 down, 46 delete.
    void PctEstruct_KeyDown(int KeyCode);
    void Aplicar_ColsReng_Click();
    void cmdLimpiarHoja_Click();
    void OptEstilo_Click(int k);
    void Image1_Click(int k);
    void BtnImprimir_Click();

    // Entry and lists.
    void cmdSiguiente_Click();
    void DespliegaDatosEjemplar(const QString &queNumAdqui);
    /// Enter released in TxtCB: the accepted suggestion, or "".
    void TxtCB_DatosCambiados(const QString &texto);
    /// A key the box reports (13 Enter, 32, 27, 8).
    void TxtCB_KeyPress(int KeyAscii);
    void cmdAbrirLista_Click();
    void cmdGrabarLista_Click();
    void cmdLista_Click();
    void cmdListaSiguientes_Click();
    void cmdBorrarSeleccLista_Click();
    void cmdLimpiarLista_Click();
    void List1_Click();
    void List1_GotFocus();

    /// Preview cell width and height in pixels.
    qint32 AnchoCeldaVista() const;
    qint32 AltoCeldaVista() const;

private:
    /// A style drawn into a preview; a failure it hands back is shown once.
    void DibujarEnVista(SuperficieEtiqueta &s, const CeldaEtiqueta &celda, qint32 L, qint32 T, qint32 R, qint32 B,
                        double tamano, const QString &tipo);
    /// After a selection: the copy's data, the marker and the single preview.
    void MostrarCeldaActual();
    /// The page on the printer: stamp, borders and every label; the first failure.
    ErrorEtiqueta ImprimirHoja(ImpresoraEtiquetas &p);
    /// Reads the settings file into the controls.
    void LeerConfiguracion(const QString &ruta);
    /// The settings line of the controls' current values.
    QString LineaConfiguracion() const;
    /// Places `numero` as a list run does.
    void ColocarPendiente(const QString &numero);

    VistaEtiquetas &v;
    /// Drawing failures already reported by the previews.
    QSet<QString> m_avisados;
};

}  // namespace q9::labels
