/*
 * Builds and reads the short texts in which the record editor carries its state. The functions
 * share no variables: the record number travels in a caption as "[n]", a record being created as
 * the word "nueva", the assistant's state as "(activado)" or "(desactivado)", and the readers here
 * search for those marks. A change of wording in one function therefore has to be matched in the
 * functions that look for it. CamposFueraDeCodigo picks the combos whose item number needs two
 * digits, and PreguntaCamposFueraDeCodigo lists the combos it is given in a question.
 */
#include "editor/captions_editor.h"

#include "core/vb.h"

namespace q9::editor {

namespace {
using q9::core::vb::CRLF;
}

QString CaptionFichaAgregada(qint32 ficha_no)
{
    return QStringLiteral("La ficha [") + QString::number(ficha_no) + QStringLiteral("] se agregó correctamente.");
}

CabeceraPanel CabeceraFichaModificada(const QString &captionActual, qint32 ficha_no, qint32 idbiblioteca)
{
    QString c = captionActual;
    // A caption left by CaptionFichaAgregada is first turned back into the modification form: "La
    // ficha [12] se agregó correctamente." becomes "Modificación de ficha [12]", from which the
    // saved caption is then made.
    if (c.contains(QStringLiteral("se agregó correctamente"), Qt::CaseInsensitive)) {
        c.remove(QStringLiteral("se agregó correctamente."), Qt::CaseInsensitive);
        c.replace(QStringLiteral("La ficha"), QStringLiteral("Modificación de ficha"), Qt::CaseInsensitive);
    }
    CabeceraPanel r;
    r.caption =
        QString(c).replace(QStringLiteral("Modificación de ficha"), QStringLiteral("La ficha"), Qt::CaseInsensitive)
        + QStringLiteral(" se grabó correctamente.");
    r.tag = QStringLiteral("Modificación de ficha [") + QString::number(ficha_no) + QStringLiteral("] / Bib")
            + QString::number(idbiblioteca);
    return r;
}

QString CaptionAsignacionManual(qint32 ficha_no)
{
    return QStringLiteral(" Ficha [") + QString::number(ficha_no) + QStringLiteral("]  - Asignación manual");
}

QString CaptionNumeroCambiado(const QString &caption, qint32 anterior, qint32 nuevo)
{
    // The brackets are part of the search, so changing 12 leaves "[123]" alone.
    return QString(caption).replace(QStringLiteral("[") + QString::number(anterior) + QStringLiteral("]"),
                                    QStringLiteral("[") + QString::number(nuevo) + QStringLiteral("]"));
}

bool RecuperaIdPerdido(const QString &caption, qint32 ficha_no)
{
    return ficha_no > 0 && caption.contains(QStringLiteral("[") + QString::number(ficha_no) + QStringLiteral("]"));
}

qint32 BibliotecaDeTexto(const QString &texto)
{
    // The first separator decides: "12 - Norte - Sur" is read as "12".
    const int p = texto.indexOf(QStringLiteral(" - "));
    if (p < 0)
        return 0;
    return static_cast<qint32>(core::vb::Val(texto.left(p)));
}

bool CabeceraDeFichaNueva(const QString &caption)
{
    return caption.contains(QStringLiteral("nueva"), Qt::CaseInsensitive);
}

bool AsistenteDesactivado(const QString &statusBar)
{
    return statusBar.contains(QStringLiteral("(desactivado)"), Qt::CaseInsensitive);
}

QString StatusBarAsistente(const QString &statusBar, bool apagado)
{
    QString s = statusBar;
    // The opening parenthesis keeps the two marks apart: "(desactivado)" contains "activado)" but
    // not "(activado)". A line already in the wanted state stays as it is.
    if (apagado)
        s.replace(QStringLiteral("(activado)"), QStringLiteral("(desactivado)"), Qt::CaseInsensitive);
    else
        s.replace(QStringLiteral("(desactivado)"), QStringLiteral("(activado)"), Qt::CaseInsensitive);
    return s;
}

QVector<CampoFijoCombo> CamposFueraDeCodigo(const QVector<CampoFijoCombo> &campos)
{
    QVector<CampoFijoCombo> r;
    for (const CampoFijoCombo &c : campos)
        if (c.indice >= 9)
            r.append(c);
    return r;
}

QString PreguntaCamposFueraDeCodigo(const QVector<CampoFijoCombo> &campos)
{
    QString lista;
    for (const CampoFijoCombo &c : campos) {
        // The first digit of the item number, as CodificaDatosFijos stores it: index 11 is item 12
        // and shows '1'.
        const QString codigo = QString::number(c.indice + 1).left(1);
        lista += QStringLiteral("  - ") + c.descripcion + QStringLiteral(" (") + c.nombre + QStringLiteral("): opción ")
                 + QString::number(c.indice + 1) + QStringLiteral(", se grabaría como '") + codigo + QStringLiteral("'")
                 + CRLF;
    }
    return QStringLiteral("Los siguientes campos fijos tienen seleccionada una opción que no cabe en el código de "
                          "un dígito de la ficha:")
           + CRLF + CRLF + lista + CRLF
           + QStringLiteral("Si continúa, la ficha guardará un código que no corresponde a la opción elegida.") + CRLF
           + CRLF + QStringLiteral("¿Desea grabar la ficha de todos modos?");
}

}  // namespace q9::editor
