/*
 * Writes lists of name and value pairs into controls, finding each property by its name at run
 * time, so a control takes the theme as far as it declares the properties listed. The button and
 * panel procedures treat a refusal differently: buttons pass over it, panels stop. Three of the
 * procedures also run the event loop once values are in, so a caller must expect its window to
 * change during the call.
 */
#include "core/ui/temas_ui.h"

#include "core/ui/controles_tema.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace q9::core {

namespace detail {

bool PonerPropiedad(QWidget *control, const Propiedad &propiedad)
{
    if (!control)
        return false;
    // Names such as "Font.Size" are not looked up as properties: the current font is read, one
    // trait is changed and the whole font is written back, so "Font.Bold" after "Font.Size" keeps
    // the new size.
    const QByteArray nombre(propiedad.nombre);
    if (nombre.startsWith("Font.")) {
        // A control with a font of its own (the panel's caption) keeps it apart from the
        // font its children inherit.
        const bool propia = control->metaObject()->indexOfProperty("Font") >= 0;
        QFont letra = propia ? control->property("Font").value<QFont>() : control->font();
        if (nombre == "Font.Name")
            letra.setFamily(propiedad.valor.toString());
        else if (nombre == "Font.Size")
            letra.setPointSizeF(propiedad.valor.toDouble());
        else if (nombre == "Font.Bold")
            letra.setBold(propiedad.valor.toBool());
        else
            return false;
        if (propia)
            return control->setProperty("Font", letra);
        control->setFont(letra);
        return true;
    }
    // The lookup comes first because `setProperty` would add a dynamic property under a name the
    // class does not declare.
    const QMetaObject *meta = control->metaObject();
    const int indice = meta->indexOfProperty(nombre.constData());
    if (indice < 0)
        return false;
    return meta->property(indice).write(control, propiedad.valor);
}

}  // namespace detail

namespace {

bool AplicarLista(QWidget *panel, const ListaPropiedades &lista)
{
    // Values written before a refusal stay on the panel; nothing is rolled back.
    for (const auto &p : lista)
        if (!detail::PonerPropiedad(panel, p))
            return false;
    return true;
}

}  // namespace

void AplicarTemaBotones(QWidget *ventana)
{
    if (!ventana)
        return;
    const ListaPropiedades tema = PropiedadesTemaBotones();
    // Guarded pointers: the yield may close the window or some of its controls.
    QList<QPointer<MyButton>> botones;
    // `findChildren` also descends into windows owned by this one, hence the comparison of
    // `window()`.
    for (MyButton *b : ventana->findChildren<MyButton *>())
        if (b->window() == ventana->window())
            botones << b;
    for (const auto &b : botones) {
        if (!b)
            continue;
        for (const auto &p : tema)
            detail::PonerPropiedad(b, p);
        QCoreApplication::processEvents();
    }
}

bool AplicarTemaPanel(QWidget *panel, const QString &titulo, const bool &negrita, const bool &alineacion)
{
    if (!AplicarLista(panel, PropiedadesTemaPanel(titulo, negrita, alineacion)))
        return false;
    QCoreApplication::processEvents();
    return true;
}

bool AplicarTemaPanelSinEncabezado(QWidget *panel)
{
    if (!AplicarLista(panel, PropiedadesTemaPanelSinEncabezado()))
        return false;
    QCoreApplication::processEvents();
    return true;
}

bool AplicarEstiloPanel(QWidget *panel, const QString &titulo, const quint32 &colorEncabezado1,
                        const quint32 &colorEncabezado2, const qint64 &fondo, const qint64 &frente)
{
    return AplicarLista(panel, PropiedadesEstiloPanel(titulo, colorEncabezado1, colorEncabezado2, fondo, frente));
}

bool AplicarEstiloPorCodigo(QWidget *panel, int codigo, const QString &titulo, int icono, quint32 color)
{
    return AplicarLista(panel, PropiedadesEstiloPorCodigo(codigo, titulo, icono, color));
}

void SeleccionarTextoCompleto(QWidget *caja)
{
    // A null `caja` fails all three casts, so nothing happens.
    if (auto *linea = qobject_cast<QLineEdit *>(caja))
        linea->setSelection(0, int(linea->text().size()));
    else if (auto *texto = qobject_cast<QTextEdit *>(caja))
        texto->selectAll();
    else if (auto *plano = qobject_cast<QPlainTextEdit *>(caja))
        plano->selectAll();
}

}  // namespace q9::core
