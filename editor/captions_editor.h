/// Texts of the record editor's commands: the header captions a save leaves, the status
/// line of the MARC assistant, the library number of a combo item and the checks on the
/// header that the save makes before it trusts a lost record id.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace q9::editor {

/// The caption after a new record was stored.
QString CaptionFichaAgregada(qint32 ficha_no);

/// Caption and panel Tag after a record was modified: the caption says it was saved, the
/// Tag (shown three seconds later) names the record and its library.
struct CabeceraPanel {
    QString caption;
    QString tag;
};
CabeceraPanel CabeceraFichaModificada(const QString &captionActual, qint32 ficha_no, qint32 idbiblioteca);

/// The header after a record number was chosen by hand.
QString CaptionAsignacionManual(qint32 ficha_no);

/// The header with "[old]" replaced by "[new]" (case-sensitive, every occurrence).
QString CaptionNumeroCambiado(const QString &caption, qint32 anterior, qint32 nuevo);

/// Whether a lost record id may be taken back from IDFichaSeleccionada: its number is
/// above 0 and the header shows it as "[n]".
bool RecuperaIdPerdido(const QString &caption, qint32 ficha_no);

/// The library number of a combo item "n - name": the numeric value of the text before
/// the first " - ", 0 when there is none.
qint32 BibliotecaDeTexto(const QString &texto);

/// Whether the header names a record still being created ("nueva", any case).
bool CabeceraDeFichaNueva(const QString &caption);

/// The status line with the assistant's state swapped; `apagado` tells which way.
QString StatusBarAsistente(const QString &statusBar, bool apagado);
/// Whether the status line shows the assistant switched off.
bool AsistenteDesactivado(const QString &statusBar);

/// A fixed-field combo of the save: its control name, caption and selected index.
struct CampoFijoCombo {
    QString nombre;
    QString descripcion;
    int indice = -1;
};
/// The combos whose item does not fit the one-digit code (the tenth item or later).
QVector<CampoFijoCombo> CamposFueraDeCodigo(const QVector<CampoFijoCombo> &campos);
/// The question the save asks before it stores such items.
QString PreguntaCamposFueraDeCodigo(const QVector<CampoFijoCombo> &campos);
inline const QString TituloCamposFueraDeCodigo = QStringLiteral("Campos fijos");

}  // namespace q9::editor
