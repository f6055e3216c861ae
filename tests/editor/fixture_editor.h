/// Fixture of the record editor's window tests: a clean session on the suite's database
/// with three libraries, and the editor opened in a mode.
#pragma once

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "capture/diccionario.h"
#include "core/configuracion.h"
#include "core/sesion.h"
#include "editor/ui/g1fi_0.h"
#include "records/sesion_records.h"
#include "shell/ui/registro_actividades.h"

#include <memory>

namespace q9::pruebas {

class EditorBD : public BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        core::ReiniciarConfiguracion();
        records::ReiniciarSesionRecords();
        // The tag dictionary, as the start-up reads it.
        core::config().XMLEtiquetasLibros = capture::GeneraXMLEtiquetasLibros();
        Sql(QStringLiteral("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre, nombrecorto) VALUES "
                           "(2, 'Biblioteca Norte', 'NORTE'), (3, 'Biblioteca Sur', 'SUR') ON CONFLICT DO NOTHING;"));
    }

    /// The master tag definitions the worksheet is built from, as the login reads them.
    void DiccionarioDeLaBase()
    {
        core::config().XMLEtiquetasLibros =
            Valor("SELECT valor FROM config_quirva.configuracion WHERE descripcion='XMLETIQUETASLIBROS'").toString();
    }

    void TearDown() override
    {
        for (const QString &v : {QStringLiteral("G1FI_3"), QStringLiteral("frmAnaliticas")})
            shell::ui::QuitarRegistroActividad(v);
        records::ReiniciarSesionRecords();
        BaseDatosPrueba::TearDown();
    }

    /// FichaEdicion as an opener leaves it for a record of library 3, number 12.
    static records::DatosFicha &Ficha(qint16 tipo = 1, qint32 idficha = -1)
    {
        records::DatosFicha &f = records::FichaEdicion();
        f.idficha = idficha;
        f.ficha_no = 12;
        f.idbiblioteca = 3;
        f.idtipomaterial = tipo;
        return f;
    }

    /// The blank record 97 (number 31, library 3) that the copies window makes around one
    /// copy, A970.
    void CascaronConEjemplar()
    {
        Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, titulo, estatus) "
            "VALUES (97, 31, 3, 1, 'L', 'Cascarón', 'PEN');"
            "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, idescuela, "
            "idcoleccion, accesible, ejemplar, volumen, tomo, idtipomaterial) VALUES (970, 97, 31, 'A970', 3, 1, 1, 3, "
            "1, '0', 0, 1);");
    }

    /// Loads the editor in `modo`, as an opener does.
    static std::unique_ptr<editor::ui::G1FI_0> Abrir(int modo)
    {
        records::ModoOperacion() = modo;
        return std::make_unique<editor::ui::G1FI_0>();
    }
};

}  // namespace q9::pruebas
