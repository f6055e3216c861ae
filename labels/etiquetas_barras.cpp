#include "labels/etiquetas_barras.h"

namespace q9::labels {

EstadoListaEtiquetas &ModuloEtiquetas()
{
    static EstadoListaEtiquetas e;
    return e;
}

QString RutaConfiguracionEtiquetas() { return {}; }
QVector<std::optional<QString>> LeerLineaConfiguracion(const QString &) { return {}; }
QString LimpiaClasificacion(const QString &c) { return c; }
QString TextoDetalle(qint32, qint16, qint32, qint32, qint16, const QString &, qint16) { return {}; }
QString TextoCorto(const QString &c, const QString &) { return c; }
QString SiguienteConsecutivo(const QString &t) { return t; }
QString TextoInformacion(const QString &t, const QString &, const QString &, const QString &) { return t; }

EtiquetasBarras::EtiquetasBarras(VistaEtiquetas &vista) : v(vista) {}

bool EtiquetasBarras::HayEtiquetas() const
{
    for (const auto &c : Celdas)
        if (c.TieneEtiqueta())
            return true;
    return false;
}

void EtiquetasBarras::Form_Load() {}
void EtiquetasBarras::Form_Activate() {}
void EtiquetasBarras::Form_Unload() {}
void EtiquetasBarras::cmdRegresar_Click() { v.Cerrar(); }
void EtiquetasBarras::cmdConfiguracion_Click() {}
void EtiquetasBarras::cmdCerrarOpciones_Click() {}
void EtiquetasBarras::Cols1_Change() {}
void EtiquetasBarras::Fils1_Change() {}
bool EtiquetasBarras::ProcesarListaNA(const QString &, bool) { return false; }
void EtiquetasBarras::BtnAgregar_Click() {}
void EtiquetasBarras::Redibujar() {}
void EtiquetasBarras::DibujaCeldaVista(int) {}
void EtiquetasBarras::ImpPctPP() {}
void EtiquetasBarras::PintaCuadroRojo() {}
void EtiquetasBarras::PctEstruct_MouseUp(double, double) {}
void EtiquetasBarras::PctEstruct_KeyDown(int) {}
void EtiquetasBarras::Aplicar_ColsReng_Click() {}
void EtiquetasBarras::cmdLimpiarHoja_Click() {}
void EtiquetasBarras::OptEstilo_Click(int) {}
void EtiquetasBarras::Image1_Click(int) {}
void EtiquetasBarras::BtnImprimir_Click() {}
void EtiquetasBarras::cmdSiguiente_Click() {}
void EtiquetasBarras::DespliegaDatosEjemplar(const QString &) {}
void EtiquetasBarras::TxtCB_DatosCambiados(const QString &) {}
void EtiquetasBarras::TxtCB_KeyPress(int) {}
void EtiquetasBarras::cmdAbrirLista_Click() {}
void EtiquetasBarras::cmdGrabarLista_Click() {}
void EtiquetasBarras::cmdLista_Click() {}
void EtiquetasBarras::cmdListaSiguientes_Click() {}
void EtiquetasBarras::cmdBorrarSeleccLista_Click() {}
void EtiquetasBarras::cmdLimpiarLista_Click() {}
void EtiquetasBarras::List1_Click() {}
void EtiquetasBarras::List1_GotFocus() {}

}  // namespace q9::labels
