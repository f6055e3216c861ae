/// Window "Información" that shows the help or example text (HTML) of one MARC tag.
#pragma once

#include <QDialog>

namespace q9::core {

class MyButton;
class VisorHTML;

class Ayuda_Ejemplos : public QDialog {
    Q_OBJECT

public:
    explicit Ayuda_Ejemplos(QWidget *duenio = nullptr);

    /// Captions the window "Ayuda sobre la etiqueta " + the tag as three digits, writes
    /// `html` into the browser once its blank page is ready and shows the window modally
    /// over `duenio`. A page that never becomes ready leaves the window empty.
    static void Mostrar(QWidget *duenio, int noEtiq, const QString &html);
    /// The caption for a tag: "Ayuda sobre la etiqueta 020" for 20.
    static QString TituloEtiqueta(int noEtiq);

    VisorHTML *WebBrowser1;
    MyButton *BtnCerrar;

protected:
    void resizeEvent(QResizeEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void Form_Resize();

    bool m_centrado = false;
};

}  // namespace q9::core
