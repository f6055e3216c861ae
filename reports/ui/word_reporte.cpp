#include "reports/ui/word_reporte.h"

#include "core/archivos.h"
#include "core/basedatos.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/odf.h"
#include "core/vb.h"

#include <QBuffer>
#include <QSaveFile>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

namespace q9::reports::ui {

using core::Botones;
using core::dialogos;
using core::Icono;

namespace {

const QString CincoBlancos = QStringLiteral("     ");
constexpr int ErrArchivo = 75;  // path or file access error
constexpr int ErrFormato = 5;   // the document could not be made

QTextCharFormat letra(const QString &familia, int puntos, bool negrita = false)
{
    QTextCharFormat f;
    if (!familia.isEmpty())
        f.setFontFamilies({familia});
    if (puntos > 0)
        f.setFontPointSize(puntos);
    f.setFontWeight(negrita ? QFont::Bold : QFont::Normal);
    return f;
}

QTextBlockFormat alineado(Qt::Alignment a)
{
    QTextBlockFormat f;
    f.setAlignment(a);
    return f;
}

// The cells an item types, in order: its text, then each visible column's from the second on.
QStringList celdasDe(const ListaReporte &lista, const QStringList &fila)
{
    QStringList r{fila.value(0)};
    for (int c = 1; c < lista.columnas.size(); ++c)
        if (lista.columnas[c].ancho != 0) {
            const QString t = fila.value(c);
            r << (t.isEmpty() ? CincoBlancos : t);
        }
    return r;
}

void errorWord(int numero, const QString &motivo)
{
    dialogos().Mensaje(QStringLiteral("Ocurrió el error No. ") + QString::number(numero) + core::vb::CRLF
                           + QStringLiteral("Motivo: ") + motivo + core::vb::CRLF
                           + QStringLiteral("[Rutina: GenerarRpteWordFinal]"),
                       Botones::Aceptar, Icono::Critico);
}

}  // namespace

QStringList EncabezadoRpteWord(int items, const QString &fechaInicial, const QString &fechaFinal,
                               const QString &fecha)
{
    QStringList lineas;
    const QString rango = TextoRangoFechas(fechaInicial, fechaFinal);
    if (!rango.isEmpty())
        lineas << rango;
    return lineas << TextoResumenReporte(items, fecha);
}

bool DocumentoRpteWord(QTextDocument &documento, const ListaReporte &lista, const QString &titulo,
                       const ProgresoReporte &progreso)
{
    documento.clear();
    QTextCursor cursor(&documento);
    cursor.setBlockFormat(alineado(Qt::AlignCenter));
    const core::ConfiguracionSesion &cfg = core::config();
    const QTextCharFormat fuenteTitulo = letra(cfg.WordFuente, cfg.WordTamanoFuente, true);
    cursor.insertBlock(alineado(Qt::AlignCenter), fuenteTitulo);
    cursor.insertText(titulo, fuenteTitulo);
    cursor.insertBlock(alineado(Qt::AlignLeft), QTextCharFormat());
    cursor.insertBlock(alineado(Qt::AlignLeft), QTextCharFormat());

    QStringList encabezados;
    for (const ColumnaReporte &c : lista.columnas)
        if (c.ancho != 0)
            encabezados << c.encabezado;
    const int columnas = static_cast<int>(encabezados.size());
    if (columnas == 0)
        return true;  // no visible column: no table
    QTextTableFormat formato;
    formato.setAlignment(Qt::AlignHCenter);
    formato.setHeaderRowCount(1);
    formato.setBorder(0.5);
    formato.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    formato.setCellPadding(3);
    formato.setCellSpacing(0);
    QTextTable *tabla = cursor.insertTable(1, columnas, formato);

    // The cells flow one after another, as typing and moving to the next cell does: a move
    // past the last cell adds a row, so the last item's last move leaves an empty row.
    int celda = 0;
    auto escribir = [&](const QString &texto) {
        tabla->cellAt(celda / columnas, celda % columnas).firstCursorPosition().insertText(texto);
        ++celda;
        if (celda % columnas == 0)
            tabla->appendRows(1);
    };
    for (const QString &e : encabezados)
        escribir(e);
    const int n = static_cast<int>(lista.filas.size());
    if (progreso && !progreso(0, n))
        return false;
    for (int i = 0; i < n; ++i) {
        for (const QString &t : celdasDe(lista, lista.filas[i]))
            escribir(t);
        if (progreso && !progreso(i + 1, n))
            return false;
    }
    return true;
}

void GenerarRpteWordFinal(const QString &ruta, const ListaReporte &lista, const QString &titulo,
                          const ProgresoReporte &progreso, const QString &fechaInicial, const QString &fechaFinal)
{
    QTextDocument documento;
    if (!DocumentoRpteWord(documento, lista, titulo, progreso)) {
        AvisarProcesoCancelado();
        return;
    }
    // The writer closes its device: the document is made in memory, then saved whole. Its
    // pages, landscape with the header, are set afterwards: the writer leaves the page out.
    const core::EncabezadoODF encabezado{
        EncabezadoRpteWord(static_cast<int>(lista.filas.size()), fechaInicial, fechaFinal, core::FechaServidor(false)),
        QStringLiteral("Tahoma"), 6};
    QBuffer odt;
    QTextDocumentWriter escritor(&odt, QByteArrayLiteral("odf"));
    QByteArray paquete;
    if (!escritor.write(&documento)
        || !core::PonerEstilosODF(paquete = odt.data(), core::EstilosODF(core::CartaHorizontal, encabezado))) {
        errorWord(ErrFormato, QStringLiteral("No fue posible componer el documento"));
        return;
    }
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        errorWord(ErrArchivo, archivo.errorString());
        return;
    }
    archivo.write(paquete);
    if (!core::ConfirmarGuardado(archivo)) {
        errorWord(ErrArchivo, archivo.errorString());
        return;
    }
    AvisarReporteGenerado(ruta);
}

}  // namespace q9::reports::ui
