/*
 * Holds the single shared set of links, created with its defaults on first use and put back to
 * them on request.
 */
#include "records/enlaces_records.h"

namespace q9::records {

namespace {

EnlacesRecords iniciales()
{
    EnlacesRecords e;
    e.actualizaIndexado = [](long, long, QString &error) {
        error = QStringLiteral("[actualizaIndexado]: el índice de palabras no está disponible");
        return false;
    };
    e.CargaFichasParaIndizar = [](long, long, long) { return true; };
    return e;
}

EnlacesRecords &global()
{
    static EnlacesRecords e = iniciales();
    return e;
}

}  // namespace

EnlacesRecords &enlacesRecords() { return global(); }

// Assigns over the same object, so references already handed out see the defaults again.
void ReiniciarEnlacesRecords() { global() = iniciales(); }

}  // namespace q9::records
