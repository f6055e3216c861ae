/*
 * Cleans a box's text instead of refusing it. Both validators pass the text through one filter
 * that writes back the kept characters and a corrected cursor, then answer Acceptable, so the edit
 * goes on with the cleaned text. TextoComoNumero later turns a digits box into a plain number
 * text.
 */
#include "copies/ui/reglas_cajas.h"

#include "core/dialogos.h"

namespace q9::copies::ui {

namespace {

// Keeps what `admite` lets through (possibly changed), moving the cursor back over what
// was dropped before it. True when something was dropped.
template <typename F> bool Filtrar(QString &texto, int &posicion, F admite)
{
    QString limpio;
    limpio.reserve(texto.size());
    int nuevaPosicion = posicion;
    bool descartado = false;
    for (int i = 0; i < texto.size(); ++i) {
        QChar c = texto.at(i);
        if (admite(c)) {
            limpio.append(c);
        } else {
            descartado = true;
            // With "A*B" and the cursor at 3, dropping the star at 1 moves the cursor to 2, still
            // after the B.
            if (i < posicion)
                --nuevaPosicion;
        }
    }
    texto = limpio;
    posicion = qBound(0, nuevaPosicion, int(texto.size()));
    return descartado;
}

}  // namespace

QValidator::State ReglaAdquisicion::validate(QString &texto, int &posicion) const
{
    // The character comes by reference, so the rule can replace it: "ab-1" becomes "AB-1" without
    // a beep.
    const bool descartado = Filtrar(texto, posicion, [](QChar &c) {
        const char16_t u = c.unicode();
        if (u <= 32 || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || u == u'-' || u == u'.' || u == u'/')
            return true;
        if (u >= u'a' && u <= u'z') {
            c = QChar(char16_t(u - u'a' + u'A'));
            return true;
        }
        return false;
    });
    if (descartado)
        core::dialogos().Beep();
    return Acceptable;
}

QValidator::State ReglaDigitos::validate(QString &texto, int &posicion) const
{
    Filtrar(texto, posicion, [](QChar &c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; });
    return Acceptable;
}

QString TextoComoNumero(const QString &texto)
{
    int i = 0;
    while (i < texto.size() && texto.at(i).isSpace())
        ++i;
    int fin = i;
    while (fin < texto.size() && texto.at(fin).unicode() >= u'0' && texto.at(fin).unicode() <= u'9')
        ++fin;
    // Stops before the last digit, so "000" gives "0" and " 007" gives "7". Reading ends at the
    // first non-digit: "12a3" gives "12".
    while (i < fin - 1 && texto.at(i) == u'0')
        ++i;
    return i < fin ? texto.mid(i, fin - i) : QStringLiteral("0");
}

}  // namespace q9::copies::ui
