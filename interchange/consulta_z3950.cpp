// The search window's text helpers: the typed expression made into a query, and a field's
// text read out of a display string.
#include "interchange/z3950.h"

#include "core/vb.h"
#include "records/textos_marc.h"

namespace q9::interchange {

QString MayusculasSinAcentosZ(const QString &texto)
{
    static const QString Vocales[][2] = {
        {QStringLiteral("áàÁÀ"), QStringLiteral("A")}, {QStringLiteral("éèÉÈ"), QStringLiteral("E")},
        {QStringLiteral("íìÍÌ"), QStringLiteral("I")}, {QStringLiteral("óòÓÒ"), QStringLiteral("O")},
        {QStringLiteral("úùÚÙ"), QStringLiteral("U")}};
    QString r = texto;
    for (QChar &c : r) {
        for (const auto &v : Vocales) {
            if (v[0].contains(c)) {
                c = v[1].at(0);
                break;
            }
        }
        // One character for one, as the code page's upper-casing does.
        c = c.toUpper();
    }
    return r;
}

QString DepuraConsultaZ(const QString &texto, const QString &union_)
{
    static const QString Permitidos = QStringLiteral(" ABCDEFGHIJKLMNÑOPQRSTUVWXYZ0123456789");
    QString r = texto;
    for (QChar &c : r) {
        if (!Permitidos.contains(c))
            c = u' ';
    }
    r = core::vb::Trim(r);
    ReemplazaTodoZ(r, QStringLiteral("  "), QStringLiteral(" "));
    ReemplazaTodoZ(r, QStringLiteral(" "), union_);
    return r;
}

QString ReemplazaTodoZ(QString &texto, const QString &que, const QString &por)
{
    if (que.isEmpty())
        return texto;
    // What a replacement puts in is never looked at again.
    for (qsizetype p = texto.indexOf(que); p >= 0; p = texto.indexOf(que, p + por.size()))
        texto.replace(p, que.size(), por);
    return texto;
}

QString PrimerContenidoTags(const QString &tags, const QString &vista)
{
    const long long candidatos = core::vb::RedondeoBancario(tags.size() / 3.0);
    for (long long i = 0; i < candidatos; ++i) {
        const qsizetype clave = vista.indexOf(u'¦' + tags.mid(i * 3, 3));
        if (clave < 0)
            continue;
        const qsizetype inicio = clave + 4;
        // The field runs to the next field or to the end mark, the string's last character:
        // an "Ì" before that is a letter of the data.
        qsizetype fin = vista.indexOf(u'¦', inicio);
        if (fin < 0)
            fin = vista.endsWith(u'Ì') ? vista.size() - 1 : vista.size();
        QString texto = records::RestauraSeparador(vista.mid(inicio, qMax<qsizetype>(0, fin - inicio)));
        // Two indicators followed by a blank, or by "^" and a subfield code.
        if (texto.size() >= 3 && texto.at(2) == u' ')
            texto.remove(0, 3);
        if (texto.size() >= 3 && texto.at(2) == u'^')
            texto.remove(0, 4);
        return core::vb::Trim(texto);
    }
    return {};
}

}  // namespace q9::interchange
