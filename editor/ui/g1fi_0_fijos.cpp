// The record editor's fixed fields.
#include "editor/ui/g1fi_0.h"

#include "editor/datos_fijos.h"

#include <QComboBox>

namespace q9::editor::ui {

void G1FI_0::InicializaCombosDatosFijos() {}
void G1FI_0::InicializaTipCodigosIlustracion() {}
void G1FI_0::CargaCodigosLenguaPais() {}
void G1FI_0::CargaDatosFijos() {}
void G1FI_0::CapturaCodigoenTag300(const QString &codigo) { (void)codigo; }
void G1FI_0::ActualizaTag260(bool soloFechas) { (void)soloFechas; }
void G1FI_0::lengua_Change() {}
void G1FI_0::lug_pub_Change() {}
void G1FI_0::ilustra_KeyUp() {}
void G1FI_0::IlustraTIP_MouseMove() {}
std::array<QComboBox *, 18> G1FI_0::CombosCodificados() const
{
    return {Edo_Reg, Tip_Reg, Niv_Bib, Niv_cod, Cat_des, Tip_fec, niv_int, for_rep, nat_con,
            pub_gub, con_sem, homenaje, ind_ind, asi_pri, ficcion, biogra, modifi, fue_cat};
}
QString G1FI_0::ConstruyeDatosFijos(QStringList *excedidos) const
{
    (void)excedidos;
    return {};
}

}  // namespace q9::editor::ui
