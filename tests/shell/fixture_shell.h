/// Fixture of the shell's database tests: a clean shell session, the menu tables, the
/// shell's windows installed, and analysts made on demand.
#pragma once

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "core/clave.h"
#include "core/configuracion.h"
#include "core/conexion.h"
#include "core/sesion.h"
#include "shell/inicio_sesion.h"
#include "shell/menu.h"
#include "shell/sesion_shell.h"
#include "shell/ui/ventanas_shell.h"

namespace q9::pruebas {

/// No shell window loaded, every shell and configuration value at its start, the shell's
/// windows installed and the menu tables filled.
inline void ShellLimpio()
{
    shell::ui::ReiniciarVentanasShell();
    shell::ReiniciarSesionShell();
    core::ReiniciarConfiguracion();
    shell::ui::InstalarVentanasShell();
    shell::LlenarTablasMenu();
    shell::VerificarTeclasRapidas();
}

class ShellBD : public BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ShellLimpio();
        shell::sesionShell().BaseDatos = NombreBD();
    }

    void TearDown() override
    {
        shell::ui::ReiniciarVentanasShell();
        shell::ReiniciarSesionShell();
        core::ReiniciarConfiguracion();
        BaseDatosPrueba::TearDown();
    }

    /// A login member of `grupo` with its analysts row, rights string `derechos` scrambled
    /// as the program scrambles it. Call while the superuser connection of SetUp is open.
    void CrearAnalista(const QString &login, const QString &clave, const QString &grupo, const QString &derechos)
    {
        // A name with an apostrophe needs its own quoting to be created; roles belong to the
        // cluster, so another test program may be creating the same one.
        Sql(QStringLiteral("DO $q$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = $n$%1$n$) THEN "
                           "CREATE ROLE \"%1\" LOGIN; END IF; EXCEPTION WHEN duplicate_object OR unique_violation "
                           "THEN NULL; END$q$;")
                .arg(login));
        CrearLogin(login, clave, grupo);
        QString error;
        const QString cifrado = core::CodificaClave(derechos, &error);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        Sql(QStringLiteral(
                "INSERT INTO catalogos.analistas (usuario, nombre, clave, idbiblioteca) VALUES ($$%1$$, $$%1$$, "
                "'%2', 1) ON CONFLICT (usuario) DO UPDATE SET clave = EXCLUDED.clave")
                .arg(login, cifrado));
    }

    shell::CamposInicioSesion Campos(const QString &usuario, const QString &clave, const QString &puerto = {}) const
    {
        return {usuario, clave, QStringLiteral("127.0.0.2"), puerto.isEmpty() ? Servidor().puerto : puerto, false};
    }

    /// A full login as the window runs it; `cerrada` tells whether it closed the window.
    shell::SalidaInicioSesion Entrar(const shell::CamposInicioSesion &c, bool *cerrada = nullptr)
    {
        bool cerrar = false;
        const auto s = shell::IniciarSesion(c, [&] { cerrar = true; });
        if (cerrada)
            *cerrada = cerrar;
        return s;
    }
};

}  // namespace q9::pruebas
