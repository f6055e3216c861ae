// The marked records of the search window: marking, the marked list and browsing it.
#include "search/ui/g1bu_0_comun.h"

#include "search/marcas.h"

#include <QCheckBox>
#include <QLabel>
#include <QSet>

namespace q9::search::ui {

void G1BU_0::mostrarMarcaContadores()
{
    const qint32 n = records::NumFichasMarcadas();
    TxtMarcada->setText(QString::number(n));
    LblFichasM->setText(QString::number(n) + QStringLiteral(" ficha(s) marcada(s)"));
    cmdDesmarcarFichas->setVisible(n > 0);
    LblFichasM->setVisible(n > 0);
    AcomodaColumnaComandos();  // a longer count may need more of the column
}

// Marks of records deleted meanwhile, here or at another station, leave the list: such a
// record can be neither shown nor exported.
void G1BU_0::quitarMarcasSinFicha()
{
    const QVector<records::FichaMarcada> lista = ListaFichasMarcadas();
    if (lista.isEmpty())
        return;
    QStringList ids;
    for (const records::FichaMarcada &m : lista)
        ids << QString::number(m.idficha);
    long n = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT idficha FROM analisis.fichas WHERE idficha = ANY('{") + ids.join(QLatin1Char(','))
            + QStringLiteral("}'::integer[])"),
        n, error);
    if (!error.isEmpty() || !rs.valido())
        return;  // the list stays as it is
    QSet<qint32> existen;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        existen.insert(rs.Campo(0).toInt());
    bool quitadas = false;
    for (const records::FichaMarcada &m : lista)
        if (!existen.contains(m.idficha))
            quitadas = desMarcarFichas(m.idficha) || quitadas;
    if (quitadas)
        mostrarMarcaContadores();
}

void G1BU_0::cmdMarcar_Click()
{
    const records::DatosFicha &f = FichaConsulta();
    if (!picMarcada->isHidden()) {
        if (desMarcarFichas(f.idficha))
            picMarcada->hide();
    } else if (marcarFichas(f.idficha, f.idbiblioteca, f.ficha_no)) {
        picMarcada->show();
    }
    mostrarMarcaContadores();
}

void G1BU_0::cmdDesmarcarFichas_Click()
{
    const qint32 n = records::NumFichasMarcadas();
    if (n <= 0)
        return;
    if (dialogos().Mensaje(QStringLiteral("Estas seguro de querer desmarcar todas las fichas seleccionadas?") + CRLF
                               + CRLF + QStringLiteral("Actualmente hay ") + QString::number(n)
                               + QStringLiteral(" marcadas en tu sesión."),
                           Botones::SiNo, Icono::Pregunta, QStringLiteral("Confirmar la desmarcación de fichas"))
        != Respuesta::Si)
        return;
    LimpiarFichasMarcadas();
    const bool hay = records::NumFichasMarcadas() != 0;
    cmdDesmarcarFichas->setVisible(hay);
    LblFichasM->setVisible(hay);
    picMarcada->setVisible(hay);
}

void G1BU_0::MostrarFichasMarcadas(long elNumRegistro)
{
    dialogos().RelojOcupado(true);
    m_listaEnVista = QStringLiteral("fichas:marcadas");
    m_etiquetaPropia = false;
    quitarMarcasSinFicha();
    const qint32 n = records::NumFichasMarcadas();
    if (n <= 0) {
        HayFicha(false);
        dialogos().Beep();
    } else {
        RegistroActual = qBound(1L, elNumRegistro, long(n));
        FormatoCompleto = !chkSinAdquis->isChecked();
        DisplayReg(FormatoCompleto, IdFichaMarcadaEn(qint32(RegistroActual)));
    }
    refrescarEtiqueta();
    dialogos().RelojOcupado(false);
}

void G1BU_0::DesplazamientosMarcadas(int Index)
{
    // Unmarks and deletions while browsing may have moved the record on show, or taken
    // it out of the list: then the entry now at its place is the one after it.
    const qint32 antes = records::NumFichasMarcadas();
    bool sigue = false;
    const long actual = lugarEnMarcadas(sigue);
    const bool fuera = !sigue;
    const qint32 n = records::NumFichasMarcadas();
    if (n < 1) {
        // Emptied just now by records deleted elsewhere: nothing is left on show.
        if (antes > 0) {
            TotalRegistros = 0;
            DisplayReg(!chkSinAdquis->isChecked(), 0);
        }
        return;
    }
    TotalRegistros = n;
    // At an end the record stays on show, at its place now.
    auto quieto = [this, actual] {
        RegistroActual = actual;
        refrescarEtiqueta();
        botonesNavegacion();
    };
    long destino = 0;
    switch (Index) {
    case 0: destino = 1; break;
    case 1:
        destino = actual - 1;
        if (destino < 1 && !fuera)
            return quieto();
        break;
    case 2:
        destino = fuera ? actual : actual + 1;
        if (destino > n && !fuera)
            return quieto();
        break;
    case 3: destino = n; break;
    default: return;
    }
    RegistroActual = qBound(1L, destino, long(n));
    const qint32 id = IdFichaMarcadaEn(qint32(RegistroActual));
    refrescarEtiqueta();
    DisplayReg(!chkSinAdquis->isChecked(), id);
}

// The marked list is on show from its command until another search or list fills the
// result set, in whatever mode: the search boxes keep their text across modes.
bool G1BU_0::marcadasEnVista() const { return m_listaEnVista == QLatin1String("fichas:marcadas"); }

long G1BU_0::marcadaEnVista()
{
    if (!marcadasEnVista())
        return 0;
    bool sigue = false;
    const long lugar = lugarEnMarcadas(sigue);
    const qint32 n = records::NumFichasMarcadas();
    if (n < 1) {
        TotalRegistros = 0;  // emptied while on show: nothing to show
        return 0;
    }
    TotalRegistros = n;
    // The record on show, where it now stands; one that left the list gives the entry
    // now at its place.
    RegistroActual = qBound(1L, lugar, long(n));
    refrescarEtiqueta();
    return IdFichaMarcadaEn(qint32(RegistroActual));
}

// The 1-based row of a record in the result set; 0 when it is not there.
int G1BU_0::posicionEnResultados(qint32 idficha)
{
    if (!rsResultados.valido() || rsResultados.IndiceCampo(QStringLiteral("idficha")) < 0)
        return 0;
    for (rsResultados.MoveFirst(); !rsResultados.Eof(); rsResultados.MoveNext())
        if (rsResultados.Campo(QStringLiteral("idficha")).toLongLong() == idficha)
            return rsResultados.AbsolutePosition() + 1;
    return 0;
}

// The 1-based place of a record in the marked list; 0 when it is not listed.
qint32 G1BU_0::posicionEnMarcadas(qint32 idficha) const
{
    const qint32 n = records::NumFichasMarcadas();
    for (qint32 i = 1; i <= n; ++i)
        if (IdFichaMarcadaEn(i) == idficha)
            return i;
    return 0;
}

// Drops the marks of deleted records and gives the place of the record on show in the
// list now. `sigue` tells whether it is still listed; when it is not, the place is that
// of the entry now after it.
long G1BU_0::lugarEnMarcadas(bool &sigue)
{
    const QVector<records::FichaMarcada> antes = ListaFichasMarcadas();
    quitarMarcasSinFicha();
    const qint32 id = qint32(IDFichaActual);
    const qint32 pos = posicionEnMarcadas(id);
    sigue = pos > 0;
    if (sigue)
        return pos;
    // Dropped just now: one after the entries before it that are still listed. Unmarked
    // earlier: its place was the position on show, less the entries before it dropped now.
    qsizetype hasta = RegistroActual - 1;
    for (qsizetype i = 0; i < antes.size(); ++i)
        if (antes[i].idficha == id)
            hasta = i;
    long quitadas = 0;
    for (qsizetype j = 0; j < qMin(hasta, antes.size()); ++j)
        quitadas += EstaMarcadaLaFicha(antes[j].idficha) ? 0 : 1;
    return hasta + 1 - quitadas;
}

}  // namespace q9::search::ui
