/*
 * Connects the word index to the rest of the program by registering its windows and filling the
 * function links of the shell and the record store with small lambdas.
 */
#include "index/ui/instalacion.h"

#include "index/pendientes.h"
#include "index/ui/frm_indizar.h"
#include "index/ui/frm_indizar_gral.h"
#include "records/enlaces_records.h"
#include "shell/sesion_shell.h"

namespace q9::indice::ui {

void InstalarIndice()
{
    RegistrarActividadesIndice();
    shell::EnlacesShell &s = shell::enlaces();
    s.LimpiarFichasParaIndizar = [] { return LimpiarFichasParaIndizar(); };
    s.NumFichasParaIndizar = [] { return long(NumFichasParaIndizar()); };
    s.actualizaIndexado = [](long idficha, long idbiblioteca, QString &error) {
        return actualizaIndexado(idficha, idbiblioteca, error);
    };
    records::EnlacesRecords &r = records::enlacesRecords();
    // Copies the link set just above, so the shell's must be assigned first.
    r.actualizaIndexado = s.actualizaIndexado;
    r.CargaFichasParaIndizar = [](long idficha, long idbiblioteca, long ficha_no) {
        return CargaFichasParaIndizar(qint32(idficha), qint32(idbiblioteca), qint32(ficha_no));
    };
}

}  // namespace q9::indice::ui
