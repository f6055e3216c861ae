/// The dialog seam for tests: records every box and answers from a script.
#pragma once

#include "core/dialogos.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>

namespace q9::pruebas {

using core::Botones;
using core::Icono;
using core::Respuesta;

struct Caja {
    QString titulo;
    QString texto;
    Botones botones;
    Icono icono;
};

class DialogosPrueba final : public core::Dialogos {
public:
    /// Recorded boxes, in order.
    QList<Caja> cajas;
    /// Scripted answers; an empty queue answers with the box's default button.
    QQueue<Respuesta> respuestas;
    QQueue<QString> entradas;  // answers of input boxes (a null QString cancels)
    QQueue<QString> archivos;  // answers of file and folder dialogs
    QQueue<int> indicesFiltro;  // filters chosen in save dialogs (empty: the first)
    QStringList filtrosGuardar;  // the filter each save dialog offered, in order
    QStringList sugeridosGuardar;  // the name or folder each save dialog proposed, in order
    QList<QPair<QString, QStringList>> programas;
    QStringList abiertos;
    int beeps = 0;
    bool terminado = false;
    int codigoTerminacion = 0;
    QDateTime ahoraFijo;  // when valid, the clock reads this
    std::function<void(const Caja &)> alMostrar;  // runs as each box is shown

    void Limpiar();
    QStringList Textos() const;
    QStringList Titulos() const;

    Respuesta Mensaje(const QString &texto, Botones botones, Icono icono, const QString &titulo,
                      int predeterminado) override;
    bool Entrada(const QString &texto, const QString &titulo, QString &valor) override;
    QString AbrirArchivo(const QString &, const QString &, const QString &) override;
    QString GuardarArchivo(const QString &, const QString &, const QString &, int *indiceFiltro = nullptr) override;
    QString ElegirCarpeta(const QString &, const QString &) override;
    void Beep() override { ++beeps; }
    void RelojOcupado(bool) override {}
    bool IniciarPrograma(const QString &programa, const QStringList &argumentos) override;
    bool AbrirConEscritorio(const QString &ruta) override;
    QDateTime Ahora() override;
    void Terminar(int codigo) override;
};

/// The seam installed for the whole test program.
DialogosPrueba &dialogosPrueba();

}  // namespace q9::pruebas
