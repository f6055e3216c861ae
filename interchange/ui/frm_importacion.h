/// The ISO 2709 import window: choose a file, which is read at once; choose the library
/// and the options; import. The run itself is ImportaArchivoISO.
#pragma once

#include <QDateTime>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::interchange {
class Archivo;
}

namespace q9::interchange::ui {

class FrmImportacion : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString Tag MEMBER Tag)

public:
    explicit FrmImportacion(QWidget *parent = nullptr);
    ~FrmImportacion() override;

    /// "UNLOADME" when the load found the catalogues unfit: the window is never shown.
    QString Tag;

    core::MyFrame *panelForm1;
    QLabel *lblUbicacion;
    QLineEdit *txtARchivo;
    core::MyButton *cmdExaminar;
    QLabel *lblNumeroTitulo;
    QLabel *lblNumero;
    QLabel *lblWarning;
    QLabel *lblBibliotecas;
    QComboBox *cboBibliotecas;
    QCheckBox *chkEjemplares;
    QCheckBox *chkUsarFichaNOoriginal;
    QCheckBox *chkReemplazaFicha;
    QLabel *picFichaNOwarning;
    QProgressBar *Barra1;
    QLabel *lblContador;
    QLabel *lblImportandoEjemplares;
    QLabel *lblEjemplares;
    QFrame *fraErrores;
    QPlainTextEdit *txtErroresFicha;
    core::MyButton *btnCerrar;
    core::MyButton *cmdImportar;
    core::MyButton *cmdRegresar;

    /// The reader: it holds the records of the last file read.
    Archivo *Elarchi;

    void Form_Load();
    void cmdExaminar_Click();
    void cmdImportar_Click();
    void cmdRegresar_Click();
    void btnCerrar_Click();
    void chkUsarFichaNOoriginal_Click();

    /// Whether an import or a file reading is running.
    bool Ocupada() const { return m_importando || m_leyendo; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    /// Reads `ruta` into the reader; true when it holds records to import.
    bool LeerArchivo(const QString &ruta);
    void PonerNumero(const QString &texto);
    void PonerErrores(const QString &texto);
    /// What a close asks for while busy: stop after the current record (or cancel the
    /// reading), finish, then close.
    bool PedirCierre();
    /// Ends the window if a close was asked for while it was busy.
    void CerrarSiPedido();
    void Cerrar();

    /// The file the reader holds: its path, and its size and time when it was read.
    struct ArchivoLeido {
        QString ruta;
        qint64 tamano = -1;
        QDateTime hora;
    };
    /// True when `ruta` is the file the reader holds, unchanged since it was read.
    bool YaLeido(const QString &ruta) const;

    ArchivoLeido m_archivoLeido;
    bool m_importando = false;
    bool m_leyendo = false;
    bool m_detener = false;
    bool m_cerrarAlTerminar = false;
};

}  // namespace q9::interchange::ui
