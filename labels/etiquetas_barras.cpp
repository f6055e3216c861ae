// The label sheet: placing a copy's label, the previews, selection, resizing, clearing,
// the style choice and printing. The pure helpers of the placing live here too.
#include "labels/etiquetas_barras.h"

#include "labels/etiquetas_interno.h"
#include "labels/pagina.h"

#include "copies/consultas_ejemplares.h"
#include "copies/metadata_ejemplar.h"
#include "core/dialogos.h"
#include "core/vb.h"

namespace q9::labels {

using core::Botones;
using core::Icono;
using core::Respuesta;
using core::vb::CRLF;
using core::vb::DivEntera;
using core::vb::RedondeoBancario;
using core::vb::Val;

// The function-local static is built on the first call and handed out by reference, so
// BtnAgregar_Click and a list run read and write the same pending number.
EstadoListaEtiquetas &ModuloEtiquetas()
{
    static EstadoListaEtiquetas e;
    return e;
}

// ---- Pure helpers -------------------------------------------------------------------------

QString LimpiaClasificacion(const QString &clasificacion)
{
    QString c = clasificacion;
    // Order matters: the double blank comes last so that it also closes the gaps the earlier
    // replacements leave. "QA76/ .C3" first becomes "QA76  .C3" and then "QA76 .C3".
    for (const char *buscado : {"\r\n", "/", "\\", " ^b", "^b", "  "})
        c.replace(QLatin1String(buscado), QStringLiteral(" "));
    return c;
}

// Material type 15 is described by year, volume and number, other types by copy, volume and tome.
// Numeric parts that are zero or negative are left out.
QString TextoDetalle(qint32 idtipomaterial, qint16 revanio, qint32 revvol, qint32 revnum, qint16 ejemplar,
                     const QString &volumen, qint16 tomo)
{
    QString d;
    if (idtipomaterial == 15) {
        if (revanio > 0)
            d += QStringLiteral("Año ") + QString::number(revanio);
        if (revvol > 0)
            d += QStringLiteral(" V.") + QString::number(revvol);
        if (revnum > 0)
            d += QStringLiteral(" No.") + QString::number(revnum);
    } else {
        if (ejemplar > 0)
            d += QStringLiteral("Ej.") + QString::number(ejemplar);
        // Only "0" leaves the volume out: an empty volume still gives " V.".
        if (volumen != QLatin1String("0"))
            d += QStringLiteral(" V.") + volumen;
        if (tomo > 0)
            d += QStringLiteral(" T.") + QString::number(tomo);
    }
    // Parts after the first carry a leading blank, which has to go when the first is missing: year
    // 0, volume 3 and number 2 give " V.3 No.2", returned as "V.3 No.2".
    return core::vb::Trim(d);
}

QString TextoCorto(const QString &nombreCorto, const QString &nombreBiblioteca)
{
    if (!nombreCorto.isEmpty())
        return nombreCorto;
    // The prefix is removed before the cut, so the 13 characters are spent on the part of the name
    // that tells libraries apart.
    const QString trece = QString(nombreBiblioteca).remove(QStringLiteral("BIBLIOTECA DE ")).left(13);
    // p is the 1-based position of the first blank, 0 when there is none. "CIENCIAS QUIMICAS" is
    // cut to "CIENCIAS QUIM", p is 9, and the result is "CIENCIAS Q.".
    const int p = int(trece.indexOf(QLatin1Char(' '))) + 1;
    // At 13 the blank would be the last character kept, with no initial after it, so the cut name
    // is returned as it is.
    if (p >= 1 && p <= 12)
        return trece.left(p) + trece.mid(p, 1) + QStringLiteral(".");
    return trece;
}

namespace {

// Accepts only the ASCII digits, which MasUno relies on when it adds one to the character code.
bool EsDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

/// A run of digits plus one, as long as the run: the carry out of the first digit is cut
/// off. Done on the text, so that numbers of any length keep every digit.
QString MasUno(QString digitos)
{
    // Works from the right: each 9 turns to 0 and carries on, and the first other digit takes the
    // carry and ends the loop. "0199" gives "0200", "99" gives "00", and an empty text stays
    // empty.
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        if (digitos[i] != QLatin1Char('9')) {
            digitos[i] = QChar(digitos[i].unicode() + 1);
            return digitos;
        }
        digitos[i] = QLatin1Char('0');
    }
    return digitos;
}

}  // namespace

// Raises the run of digits at the end of the text and keeps what precedes it: "A0099" gives
// "A0100". A text that does not end in a digit and is not numeric, or is empty, comes back
// unchanged.
QString SiguienteConsecutivo(const QString &t)
{
    qsizetype inicio = t.size();
    while (inicio > 0 && EsDigito(t[inicio - 1]))
        --inicio;
    // A number with blanks, a sign or a point: its value plus one, cut to its length.
    if (inicio > 0 && core::vb::IsNumeric(t)) {
        const int n = int(t.size());
        // The zeros on the left guarantee at least n characters for Right to cut from. "1.5"
        // becomes 2.5, is padded to "0002.5" and is cut to "2.5". Texts made only of digits never
        // get here, so they don't pass through a double.
        return core::vb::Right(QString(n, QLatin1Char('0')) + QString::number(Val(t) + 1, 'g', 15), n);
    }
    return t.left(inicio) + MasUno(t.mid(inicio));
}

QString TextoInformacion(const QString &titulo, const QString &autor, const QString &isbn, const QString &clasificacion)
{
    QString t = titulo;
    // Empty parts add no line break, so no blank lines appear between the others. The title is not
    // tested: when it is empty, the text starts with the break of the next part.
    for (const QString *parte : {&autor, &isbn, &clasificacion})
        if (!parte->isEmpty())
            t += CRLF + *parte;
    return t;
}

namespace detail {

// Writes n only on success, so a caller's value survives a refused text.
bool LeerCuenta(const QString &texto, bool absoluta, qint32 &n)
{
    if (!core::vb::IsNumeric(texto))
        return false;
    double v = Val(texto);
    if (absoluta)
        v = std::abs(v);
    // Halves go to the even neighbour: "2.5" counts as 2, "1.5" as 2, and "0.5" becomes 0 and is
    // refused. The range is checked on the wide integer, before narrowing to 32 bits.
    const long long r = RedondeoBancario(v);
    if (r < 1 || r > MaximoEtiquetas)
        return false;
    n = qint32(r);
    return true;
}

// Each count can be valid while the sheet is too large: 200 by 200 makes 40000 cells and is
// refused. The results go through locals so that c and r change together or not at all.
bool CuentasValidas(const QString &columnas, const QString &renglones, bool absolutas, qint32 &c, qint32 &r)
{
    qint32 nc = 0, nr = 0;
    if (!LeerCuenta(columnas, absolutas, nc) || !LeerCuenta(renglones, absolutas, nr)
        || qint64(nc) * nr > MaximoEtiquetas)
        return false;
    c = nc;
    r = nr;
    return true;
}

}  // namespace detail

// ---- The sheet ------------------------------------------------------------------------------

EtiquetasBarras::EtiquetasBarras(VistaEtiquetas &vista) : v(vista) {}

bool EtiquetasBarras::HayEtiquetas() const
{
    for (const auto &c : Celdas)
        if (c.TieneEtiqueta())
            return true;
    return false;
}

// Places one copy in the current cell: settles the number, asks about duplicates and overwriting,
// looks the copy up, fills and draws the cell, then moves to the next empty one. Every early
// return comes before the cell or the buttons are touched.
void EtiquetasBarras::BtnAgregar_Click()
{
    if (!HojaLista)
        return;
    auto &modulo = ModuloEtiquetas();
    const QString texto = core::vb::Trim(v.TxtCB());
    // Typed text wins and becomes the pending number. An empty box is accepted only during a list
    // run, where the number already pending is used; otherwise the click does nothing.
    if (!texto.isEmpty() || !modulo.ProcesandoLista) {
        if (texto.isEmpty())
            return;
        modulo.NumAdquiPendiente = texto;
    }
    const QString numero = modulo.NumAdquiPendiente;
    if (CeldaActual < 0 || CeldaActual >= NumCeldas())
        return;

    if (!numero.isEmpty()) {
        // The current cell is skipped because the overwrite question below covers it. The break
        // keeps it to one question however many cells hold the number.
        for (int i = 0; i < NumCeldas(); ++i)
            if (i != CeldaActual && Celdas[i].NumAdqui == numero) {
                if (core::dialogos().Mensaje(QStringLiteral("El número de adquisición (") + core::vb::Trim(numero)
                                                 + QStringLiteral(") ya se encuentra en la hoja") + CRLF
                                                 + QStringLiteral("¿Desea duplicarlo?"),
                                             Botones::SiNo, Icono::Pregunta, QStringLiteral("Etiqueta duplicada"))
                    != Respuesta::Si)
                    return;
                break;
            }
    }
    if (Celdas[CeldaActual].TieneEtiqueta()
        && core::dialogos().Mensaje(QStringLiteral("La posición de la etiqueta ya está ocupada") + CRLF
                                        + QStringLiteral("¿Desea sobreescribirla?"),
                                    Botones::SiNo, Icono::Pregunta, QStringLiteral("Etiqueta duplicada"))
               != Respuesta::Si)
        return;

    copies::MetadataEjemplar e;
    // With no classification option selected optClas gives -1, which is raised to 0 before the
    // conversion to unsigned; otherwise it would become 255.
    quint8 preferencia = quint8(std::max(0, v.optClas()));
    const qint32 encontrado = copies::CargaDatosEtiquetaEjemplar(
        numero, e, preferencia, v.Marcada(VistaEtiquetas::Casilla::chkColeccion), v.BibliotecaElegida());
    // When no copy is found the cell and the selection stay as they were. The consecutive
    // suggestion below still moves on.
    if (encontrado < 1) {
        core::dialogos().Beep();
        const char *clase = preferencia == 50   ? "LC"
                            : preferencia == 82 ? "DEWEY"
                            : preferencia == 90 ? "LOCAL"
                                                : nullptr;
        if (clase)
            v.setTXTinfo(QStringLiteral(" * Ejemplar no encontrado con clasificación ") + QLatin1String(clase)
                         + QStringLiteral(" * ") + CRLF);
    } else {
        // Both buttons stay off while the cell is filled and drawn, and are turned on again at the
        // end of the method, which both outcomes reach.
        v.Habilitar(VistaEtiquetas::Boton::BtnAgregar, false);
        v.Habilitar(VistaEtiquetas::Boton::cmdSiguiente, false);
        const QString clasificacion = LimpiaClasificacion(e.Clasificacion());
        v.setTXTinfo(TextoInformacion(e.Titulo(), e.Autor(), e.ISBN(), clasificacion));
        CeldaEtiqueta &c = Celdas[CeldaActual];
        c.Clasificacion = clasificacion;
        c.Detalle = TextoDetalle(e.idtipomaterial, e.revanio, e.revvol, e.revnum, e.ejemplar, e.volumen, e.tomo);
        c.Biblioteca = TextoCorto(e.NOMBRECORTO(), e.NomBIB());
        c.NomBiblioteca = e.NomBIB();
        // The look-up finds by prefix: the cell holds the copy found, maybe not the text typed.
        c.NumAdqui = e.numadqui().trimmed();
        // The option index counts from 0 and the style from 1. With no option selected the cell
        // keeps the style it had; a style of 0 means that nothing is drawn for it.
        if (v.OptEstilo() >= 0)
            c.Estilo = qint16(v.OptEstilo() + 1);

        DibujaCeldaVista(CeldaActual);
        // Must run before CeldaActual moves on, so that the single preview shows the copy just
        // placed and not the next empty cell.
        ImpPctPP();
        // Searches forward only, without wrapping to the start. If no later cell is free the
        // selection stays here, and the next placing asks before overwriting.
        for (int i = CeldaActual + 1; i < NumCeldas(); ++i)
            if (!Celdas[i].TieneEtiqueta()) {
                CeldaActual = qint16(i);
                break;
            }
        PintaCuadroRojo();
        v.FocoTxtCB();
        v.Habilitar(VistaEtiquetas::Boton::cmdGrabarLista, true);
    }
    if (v.Marcada(VistaEtiquetas::Casilla::chkConsecutivo))
        v.setTxtCB(SiguienteConsecutivo(v.TxtCB()));
    v.Habilitar(VistaEtiquetas::Boton::cmdSiguiente, true);
    v.Habilitar(VistaEtiquetas::Boton::BtnAgregar, true);
}

qint32 EtiquetasBarras::AnchoCeldaVista() const
{
    // Whole-pixel division: a view 400 wide with 3 columns gives cells of 133 and leaves one pixel
    // over. A sheet without columns gives 0 instead of dividing by zero.
    return NumColumnas > 0 ? qint32(DivEntera(AnchoVista, NumColumnas)) : 0;
}

qint32 EtiquetasBarras::AltoCeldaVista() const
{
    return NumRenglones > 0 ? qint32(DivEntera(AltoVista, NumRenglones)) : 0;
}

// Rebuilds both previews from Celdas. Needed after a label is removed or the sheet changes shape,
// since DibujaCeldaVista paints a cell but erases nothing for a cell without a style.
void EtiquetasBarras::Redibujar()
{
    if (!HojaLista)
        return;
    SuperficieEtiqueta &s = v.PctEstruct();
    s.Cls();
    const qint32 cw = AnchoCeldaVista();
    const qint32 ch = AltoCeldaVista();
    constexpr quint32 grisClaro = RGB(192, 192, 192);
    s.DrawStyle = 2;
    // Starts at 1 and stops before the last column, so lines fall only between cells: three
    // columns get two lines.
    for (int k = 1; k < NumColumnas; ++k)
        s.Linea(cw * k, 5, cw * k, AltoVista, grisClaro);
    for (int k = 1; k < NumRenglones; ++k)
        s.Linea(5, ch * k, AnchoVista, ch * k, grisClaro);
    // Put back before the cells are drawn, so that the grid's line style does not carry over into
    // the labels on the same surface.
    s.DrawStyle = 0;
    for (int i = 0; i < NumCeldas(); ++i)
        DibujaCeldaVista(i);
    ImpPctPP();
}

void EtiquetasBarras::DibujarEnVista(SuperficieEtiqueta &s, const CeldaEtiqueta &celda, qint32 L, qint32 T, qint32 R,
                                     qint32 B, double tamano, const QString &tipo)
{
    // Both previews are given the same set, so they share the record of failures already reported.
    // The set belongs to this object, so the surface must not use the pointer after the object is
    // gone.
    s.avisados = &m_avisados;
    const ErrorEtiqueta e = ImprimirEtiqueta(celda, s, L, T, R, B, tamano, tipo);
    if (e.hay())
        s.MostrarError(e.descripcion);
}

void EtiquetasBarras::DibujaCeldaVista(int i)
{
    // The test is on the style, not on NumAdqui, so removing a label must also set Estilo to 0 or
    // it would still be drawn.
    if (!HojaLista || i < 0 || i >= NumCeldas() || Celdas[i].Estilo < 1)
        return;
    const qint32 cw = AnchoCeldaVista();
    const qint32 ch = AltoCeldaVista();
    // Cells run row by row. With 3 columns and cells of 100 by 60, cell 4 is in row 1, column 1,
    // and its label box goes from (104, 66) to (196, 119), inside the grid lines.
    const qint32 r = i / NumColumnas;
    const qint32 c = i % NumColumnas;
    DibujarEnVista(v.PctEstruct(), Celdas[i], cw * c + 4, ch * r + 6, cw * (c + 1) - 4, ch * (r + 1) - 1, 3,
                   QStringLiteral("group"));
    v.RefrescarVistas();
}

void EtiquetasBarras::ImpPctPP()
{
    if (!HojaLista)
        return;
    SuperficieEtiqueta &s = v.PctPP();
    s.Cls();
    if (CeldaActual < 0) {
        core::dialogos().Mensaje(QStringLiteral("subindice fuera del intérvalo"));
        return;
    }
    // A cell without a style leaves the preview blank, since the surface has already been cleared.
    if (CeldaActual < NumCeldas() && Celdas[CeldaActual].Estilo >= 1) {
        // Drawn from a copy, so that filling in the full library name affects this preview only;
        // the stored cell, which the sheet preview and the printer use, keeps its empty short
        // text.
        CeldaEtiqueta copia = Celdas[CeldaActual];
        if (copia.Biblioteca.isEmpty())
            copia.Biblioteca = copia.NomBiblioteca;
        DibujarEnVista(s, copia, 5, 5, qint32(RedondeoBancario(s.ScaleWidth() - 5)),
                       qint32(RedondeoBancario(s.ScaleHeight() - 5)), 8, QStringLiteral("single"));
    }
    v.RefrescarVistas();
}

void EtiquetasBarras::PintaCuadroRojo()
{
    if (!HojaLista || NumColumnas < 1)
        return;
    const qint32 cw = AnchoCeldaVista();
    const qint32 ch = AltoCeldaVista();
    // Same row and column arithmetic as DibujaCeldaVista: with 3 columns and cells of 100 by 60,
    // cell 4 puts the marker at (102, 62), 99 wide and 59 high.
    v.ColocarShape1(cw * (CeldaActual % NumColumnas) + 2, ch * (CeldaActual / NumColumnas) + 2, cw - 1, ch - 1);
}

void EtiquetasBarras::MostrarCeldaActual()
{
    // An index outside the sheet passes an empty number instead of reading beyond Celdas.
    DespliegaDatosEjemplar(CeldaActual >= 0 && CeldaActual < NumCeldas() ? Celdas[CeldaActual].NumAdqui : QString());
    PintaCuadroRojo();
    ImpPctPP();
}

void EtiquetasBarras::PctEstruct_MouseUp(double X, double Y)
{
    if (!HojaLista)
        return;
    if (NumColumnas == 0) {
        core::dialogos().Beep();
        return;
    }
    // Row times columns plus column, the inverse of the drawing arithmetic: with 3 columns and
    // cells of 100 by 60, the point (250, 70) is row 1, column 2, so cell 5.
    const long long celda = DivEntera(double(RedondeoBancario(Y)), AltoCeldaVista()) * NumColumnas
                            + DivEntera(double(RedondeoBancario(X)), AnchoCeldaVista());
    // Checked before narrowing to 16 bits. A point outside the sheet keeps the selection, which is
    // then simply shown again.
    if (celda >= 0 && celda < NumCeldas())
        CeldaActual = qint16(celda);
    MostrarCeldaActual();
}

// Left and right follow the reading order, so left from the start of a row goes to the end of the
// one above. Up and down move a whole row and do nothing where that row doesn't exist. The
// selection is shown again after any key.
void EtiquetasBarras::PctEstruct_KeyDown(int KeyCode)
{
    if (!HojaLista)
        return;
    const int celdas = NumCeldas();
    switch (KeyCode) {
    case 37:
        if (CeldaActual > 0)
            --CeldaActual;
        break;
    case 39:
        if (CeldaActual < celdas - 1)
            ++CeldaActual;
        break;
    case 38:
        if (CeldaActual >= NumColumnas)
            CeldaActual = qint16(CeldaActual - NumColumnas);
        break;
    case 40:
        if (CeldaActual < celdas - NumColumnas)
            CeldaActual = qint16(CeldaActual + NumColumnas);
        break;
    case 46:
        if (CeldaActual >= 0 && CeldaActual < celdas && Celdas[CeldaActual].TieneEtiqueta()
            && core::dialogos().Mensaje(QStringLiteral("¿Desea eliminar la etiqueta?"), Botones::SiNo, Icono::Ninguno,
                                        QStringLiteral("Borrar"))
                   == Respuesta::Si) {
            // Clearing the number makes the cell count as empty, and clearing the style stops it
            // from being drawn. The other texts stay in the cell until the next placing replaces
            // them.
            Celdas[CeldaActual].NumAdqui.clear();
            Celdas[CeldaActual].Estilo = 0;
            Redibujar();
        }
        break;
    default: break;
    }
    MostrarCeldaActual();
}

void EtiquetasBarras::Aplicar_ColsReng_Click()
{
    if (!HojaLista)
        return;
    // Puts the sheet's real counts back in the boxes when the change is refused or cancelled, so
    // that the controls keep matching the sheet.
    const auto devolverCuentas = [this] {
        v.setTextoControl(VistaEtiquetas::Texto::Cols1, QString::number(NumColumnas));
        v.setTextoControl(VistaEtiquetas::Texto::Fils1, QString::number(NumRenglones));
    };
    qint32 columnas = 0, renglones = 0;
    if (!detail::CuentasValidas(v.TextoControl(VistaEtiquetas::Texto::Cols1),
                                v.TextoControl(VistaEtiquetas::Texto::Fils1), true, columnas, renglones)) {
        core::dialogos().Mensaje(detail::MensajeCuentas(), Botones::Aceptar, Icono::Exclamacion,
                                 detail::TituloVentana());
        devolverCuentas();
        return;
    }
    const int nuevas = columnas * renglones;
    bool pierde = false;
    // Labels keep their index, not their row and column, so only those from the new count onwards
    // are lost: going from 12 cells to 8 drops cells 8 to 11. The user is asked only if one of
    // them holds a label.
    for (int i = nuevas; i < NumCeldas(); ++i)
        pierde = pierde || Celdas[i].TieneEtiqueta();
    if (pierde
        && core::dialogos().Mensaje(QStringLiteral("Este proceso eliminará algunas de las etiquetas de la página"),
                                    Botones::AceptarCancelar, Icono::Pregunta, QStringLiteral("¿Está seguro?"))
               == Respuesta::Cancelar) {
        devolverCuentas();
        return;
    }
    // Both counts and the size of Celdas must change together before redrawing, because the index
    // arithmetic takes Celdas to hold columns times rows. The selection returns to 0 since the old
    // index may no longer exist.
    NumColumnas = qint16(columnas);
    NumRenglones = qint16(renglones);
    CeldaActual = 0;
    Celdas.resize(nuevas);
    Redibujar();
    PintaCuadroRojo();
    cmdCerrarOpciones_Click();
}

void EtiquetasBarras::cmdLimpiarHoja_Click()
{
    if (!HojaLista)
        return;
    // An empty sheet is reset without a question.
    if (HayEtiquetas()
        && core::dialogos().Mensaje(QStringLiteral("¿Desea reiniciar la hoja?"), Botones::SiNo, Icono::Pregunta,
                                    detail::TituloVentana())
               != Respuesta::Si)
        return;
    for (auto &c : Celdas) {
        c.NumAdqui.clear();
        c.Clasificacion.clear();
        c.Estilo = 0;
    }
    CeldaActual = 0;
    Redibujar();
    ImpPctPP();
    PintaCuadroRojo();
    v.setTXTinfo({});
    // Off until BtnAgregar_Click places a label again.
    v.Habilitar(VistaEtiquetas::Boton::cmdGrabarLista, false);
}

void EtiquetasBarras::OptEstilo_Click(int k)
{
    // Clears all ten borders before setting one, so the previously chosen sample needs no
    // tracking.
    for (int j = 0; j < 10; ++j)
        v.setBordeImage1(j, false);
    v.setBordeImage1(k, true);
}

void EtiquetasBarras::Image1_Click(int k)
{
    OptEstilo_Click(k);
    // The border only marks the sample; it is this option that BtnAgregar_Click reads when it
    // gives a cell its style.
    v.setOptEstilo(k, true);
}

// ---- Printing -------------------------------------------------------------------------------

void EtiquetasBarras::BtnImprimir_Click()
{
    // The order is checks, confirmation, opening the job, drawing through ImprimirHoja, and EndDoc
    // to send it. Once the job is open, each failure path discards it with KillDoc before
    // reporting.
    if (!HojaLista)
        return;
    if (!HayEtiquetas()) {
        core::dialogos().Mensaje(QStringLiteral("No hay ninguna etiqueta a imprimir"), Botones::Aceptar,
                                 Icono::Informacion, QStringLiteral("La hoja está vacía"));
        return;
    }
    if (core::dialogos().Mensaje(QStringLiteral("¿Esta lista su impresora?"), Botones::AceptarCancelar, Icono::Pregunta,
                                 QStringLiteral("Imprimir"))
        == Respuesta::Cancelar)
        return;
    const auto fallo = [](const QString &descripcion) {
        // Turned off before the message so that the hourglass does not stay on while the dialog
        // waits. It also serves the failure to open, where the hourglass was never turned on.
        core::dialogos().RelojOcupado(false);
        core::dialogos().Mensaje(descripcion, Botones::Aceptar, Icono::Critico, QStringLiteral("Error de impresión"));
    };

    // The job opens before the hourglass: a PDF target asks for its file first.
    QString error;
    ImpresoraEtiquetas *impresora = v.AbrirImpresora(error);
    if (!impresora) {
        // A cancelled file dialog ends silently, as a cancelled print dialog does.
        if (!error.isEmpty())
            fallo(error);
        return;
    }
    core::dialogos().RelojOcupado(true);
    const ErrorEtiqueta e = ImprimirHoja(*impresora);
    if (e.hay()) {
        // A sheet half printed is not sent.
        impresora->KillDoc();
        fallo(e.descripcion);
        return;
    }
    if (!impresora->EndDoc(error)) {
        impresora->KillDoc();
        fallo(error);
        return;
    }
    core::dialogos().RelojOcupado(false);
    // A PDF file went nowhere near a printer: the user is told where it is.
    const QString aviso = impresora->archivoPdf.isEmpty()
                              ? QStringLiteral("Los datos de impresión han sido enviados a su impresora")
                              : QStringLiteral("La hoja de etiquetas se guardó en el archivo PDF:") + core::vb::CRLF
                                    + impresora->archivoPdf;
    core::dialogos().Mensaje(aviso, Botones::Aceptar, Icono::Informacion, QStringLiteral("Aviso"));
}

// CalcularPagina turns the margin and separation texts, the counts and the printable area into
// positions. If it fails, the error goes back before anything is drawn on the page.
ErrorEtiqueta EtiquetasBarras::ImprimirHoja(ImpresoraEtiquetas &p)
{
    ParametrosPagina param;
    param.M1 = v.TextoControl(VistaEtiquetas::Texto::M1);
    param.M2 = v.TextoControl(VistaEtiquetas::Texto::M2);
    param.M3 = v.TextoControl(VistaEtiquetas::Texto::M3);
    param.M4 = v.TextoControl(VistaEtiquetas::Texto::M4);
    param.txtSep = v.TextoControl(VistaEtiquetas::Texto::txtSep);
    param.NumColumnas = NumColumnas;
    param.NumRenglones = NumRenglones;
    param.anchoImprimible = p.ScaleWidth();
    param.altoImprimible = p.ScaleHeight();
    const PaginaEtiquetas g = CalcularPagina(param);
    if (g.error.hay())
        return g.error;

    // The font is set once: the styles change it and nothing resets it between cells.
    p.FontName = QStringLiteral("Tahoma");
    p.FontSize = 8;
    p.FontBold = false;
    p.CurrentX = g.xEstampa;
    p.CurrentY = g.yEstampa;
    if (v.Marcada(VistaEtiquetas::Casilla::chkFranjaSuperior))
        p.Print(QStringLiteral("Impreso con QUIRVA9 - ")
                + core::vb::FormatFecha(core::dialogos().Ahora(), QStringLiteral("dd/mm/yyyy hh:mm")));
    if (v.Marcada(VistaEtiquetas::Casilla::chkBordePagina))
        p.Caja(g.L, g.T, g.L + g.W, g.T + g.H, p.ForeColor, false);
    const bool bordes = v.Marcada(VistaEtiquetas::Casilla::chkBordes);
    // Cell i of the sheet goes to box i of the computed page, and the second bound keeps the index
    // inside the boxes that were computed.
    for (int i = 0; i < NumCeldas() && i < g.celdas.size(); ++i) {
        // An empty cell gets neither label nor border, but its box stays unused, so later labels
        // keep their positions on the paper.
        if (!Celdas[i].TieneEtiqueta())
            continue;
        const CajaCelda &k = g.celdas[i];
        // The border follows the outer box, x1 to y2, while the label is drawn in the separate
        // limits izquierda to abajo.
        if (bordes)
            p.Caja(k.x1, k.y1, k.x2, k.y2, RGB(0, 0, 128), false);
        const ErrorEtiqueta e =
            ImprimirEtiqueta(Celdas[i], p, k.izquierda, k.arriba, k.derecha, k.abajo, 11, QStringLiteral("printer"));
        // The first failure handed back stops the sheet, and BtnImprimir_Click then discards the
        // job. Only styles 3 and 10 report this way, so a failure another style shows itself does
        // not stop the printing.
        if (e.hay())
            return e;
    }
    return {};
}

}  // namespace q9::labels
