/*
 * Stands in for the program's dialogs: it answers them from queues a test fills beforehand and
 * records the requests for later checks. Mensaje and Entrada log to one list of boxes, while the
 * open, save and folder dialogs share one queue of paths, so paths must be queued in the order
 * those dialogs will appear. All state sits in the one object dialogosPrueba() returns and lasts
 * until Limpiar runs.
 */
#include "support/dialogos_prueba.h"

namespace q9::pruebas {

void DialogosPrueba::Limpiar()
{
    cajas.clear();
    respuestas.clear();
    entradas.clear();
    archivos.clear();
    indicesFiltro.clear();
    filtrosGuardar.clear();
    sugeridosGuardar.clear();
    programas.clear();
    abiertos.clear();
    beeps = 0;
    terminado = false;
    codigoTerminacion = 0;
    ahoraFijo = {};
    alMostrar = nullptr;
}

QStringList DialogosPrueba::Textos() const
{
    QStringList l;
    for (const auto &c : cajas)
        l << c.texto;
    return l;
}

QStringList DialogosPrueba::Titulos() const
{
    QStringList l;
    for (const auto &c : cajas)
        l << c.titulo;
    return l;
}

Respuesta DialogosPrueba::Mensaje(const QString &texto, Botones botones, Icono icono, const QString &titulo,
                                  int predeterminado)
{
    cajas.append({titulo, texto, botones, icono});
    // The hook runs after the box is recorded but before the queue is read, so it can still script
    // the answer to this very box.
    if (alMostrar)
        alMostrar(cajas.last());
    if (!respuestas.isEmpty())
        return respuestas.dequeue();
    // Rows are picked by the numeric value of Botones, so their order must match that enum;
    // columns are default buttons 1 to 3.
    static const Respuesta primeras[][3] = {
        {Respuesta::Aceptar, Respuesta::Aceptar, Respuesta::Aceptar},
        {Respuesta::Aceptar, Respuesta::Cancelar, Respuesta::Cancelar},
        {Respuesta::Abortar, Respuesta::Reintentar, Respuesta::Ignorar},
        {Respuesta::Si, Respuesta::No, Respuesta::Cancelar},
        {Respuesta::Si, Respuesta::No, Respuesta::No},
        {Respuesta::Reintentar, Respuesta::Cancelar, Respuesta::Cancelar},
    };
    // A default of 2 on the fourth row gives i = 1, No; 0 or 4 falls back to the first button.
    const int i = predeterminado >= 1 && predeterminado <= 3 ? predeterminado - 1 : 0;
    return primeras[static_cast<int>(botones)][i];
}

bool DialogosPrueba::Entrada(const QString &texto, const QString &titulo, QString &valor)
{
    cajas.append({titulo, texto, Botones::AceptarCancelar, Icono::Ninguno});
    if (entradas.isEmpty())
        return false;
    const QString v = entradas.dequeue();
    // An empty but non-null string is an accepted answer; a cancel leaves valor untouched.
    if (v.isNull())
        return false;
    valor = v;
    return true;
}

QString DialogosPrueba::AbrirArchivo(const QString &, const QString &, const QString &)
{
    return archivos.isEmpty() ? QString() : archivos.dequeue();
}

QString DialogosPrueba::GuardarArchivo(const QString &, const QString &sugerido, const QString &filtro,
                                       int *indiceFiltro)
{
    filtrosGuardar << filtro;
    sugeridosGuardar << sugerido;
    const QString ruta = archivos.isEmpty() ? QString() : archivos.dequeue();
    // Taken even when the path is empty, so a cancelled save also uses up a queued filter; the
    // caller then gets 0.
    const int indice = indicesFiltro.isEmpty() ? 1 : indicesFiltro.dequeue();
    if (indiceFiltro)
        *indiceFiltro = ruta.isEmpty() ? 0 : indice;
    return ruta;
}

QString DialogosPrueba::ElegirCarpeta(const QString &, const QString &)
{
    return archivos.isEmpty() ? QString() : archivos.dequeue();
}

bool DialogosPrueba::IniciarPrograma(const QString &programa, const QStringList &argumentos)
{
    programas.append({programa, argumentos});
    return true;
}

bool DialogosPrueba::AbrirConEscritorio(const QString &ruta)
{
    abiertos << ruta;
    return true;
}

QDateTime DialogosPrueba::Ahora() { return ahoraFijo.isValid() ? ahoraFijo : QDateTime::currentDateTime(); }

// Only records the request and returns, so the caller's code after it still runs.
void DialogosPrueba::Terminar(int codigo)
{
    terminado = true;
    codigoTerminacion = codigo;
}

DialogosPrueba &dialogosPrueba()
{
    static DialogosPrueba d;
    return d;
}

}  // namespace q9::pruebas
