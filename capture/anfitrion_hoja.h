/// The window that holds a worksheet: the worksheet calls it for the save key, the
/// classification and 856 dialogs and the assistant switch, and tells it of its events.
#pragma once

#include <QString>

namespace q9::capture {

class AnfitrionHoja {
public:
    virtual ~AnfitrionHoja() = default;

    /// F2: the record editor's save command.
    virtual void GrabarFicha() {}
    /// F2 on a worksheet whose Tabla is "ANALITICAS": the analytics window's save command.
    virtual void GrabarAnalitica() {}
    /// F7 in a classification row: the call-number check, shown modally with the row's
    /// text and the tag text ("50", "82", "90"); it writes its choice back itself.
    virtual void ConsultarCutters(const QString &texto, const QString &queTag) { (void)texto, (void)queTag; }
    /// F7 in the 856 row: the electronic-location dialog, modal; `tag856` in and out.
    virtual void RecursosDigitales(QString &tag856) { (void)tag856; }
    /// Whether leaving a row runs the MARC assistant. The record editor answers from its
    /// status line; by default it runs unless the login is listed in MARC_ASSIST_OFF.
    virtual bool AsistenteActivo();

    // Events.
    virtual void LanzaEdicionTag(qint16 &indice, qint16 &Posicion, qint16 &KeyCode)
    {
        (void)indice, (void)Posicion, (void)KeyCode;
    }
    virtual void KeyUp(qint16 &Ascii, qint16 &Shift) { (void)Ascii, (void)Shift; }
    virtual void ClickAyuda(qint16 &indice, qint16 &NoEtiq, QString &Nombre, QString &TAyuda)
    {
        (void)indice, (void)NoEtiq, (void)Nombre, (void)TAyuda;
    }
    virtual void ClickEjemplo(qint16 &indice, qint16 &NoEtiq, QString &Nombre, QString &TEjemplo)
    {
        (void)indice, (void)NoEtiq, (void)Nombre, (void)TEjemplo;
    }
};

/// True unless MARC_ASSIST_OFF lists the current login as "|login|".
bool AsistenteActivoParaUsuario();

}  // namespace q9::capture
