/// Fixture of the user administration's tests: a superuser session on a database of its
/// own, roles of fixed names taken in turn and dropped at the end, and the window opened
/// and activated as the menu opens it.
#pragma once

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "core/clave.h"
#include "core/conexion.h"
#include "core/sesion.h"
#include "maintenance/ui/frm_usuarios.h"
#include "maintenance/usuarios.h"
#include "shell/sesion_shell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <memory>

namespace q9::pruebas {

inline QString u(const char *s) { return QString::fromUtf8(s); }

/// The texts of the boxes an account operation shows.
inline QStringList Textos(const maintenance::ResultadoCuenta &r)
{
    QStringList t;
    for (const auto &a : r.avisos)
        t << a.texto;
    return t;
}

class UsuariosBD : public BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        core::sesion().NivelUsuario = QStringLiteral("SUPERUSUARIO");
        shell::sesionShell().UsuarioLogin = Servidor().usuario;
    }

    void TearDown() override
    {
        w.reset();
        core::InstalarObservadorSQL({});
        BaseDatosPrueba::TearDown();
        for (const QString &r : std::as_const(m_roles))
            BorrarRol(r);
        m_turno.reset();
    }

    /// Takes the cluster's turn on fixed role names, and drops them now and at the end.
    void UsarRoles(const QStringList &roles)
    {
        if (!m_turno)
            m_turno = std::make_unique<TurnoRoles>();
        for (const QString &r : roles) {
            BorrarRol(r);
            m_roles << r;
        }
    }

    static void BorrarRol(const QString &rol)
    {
        SqlAdministrador(QStringLiteral("postgres"),
                         QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(QString(rol).replace(u("\""), u("\"\""))));
    }

    /// The window, loaded and activated.
    void Abrir()
    {
        w = std::make_unique<maintenance::ui::FrmUsuarios>();
        w->Form_Activate();
    }

    /// Whether `login` opens a session of its own with `clave`.
    bool Entra(const QString &login, const QString &clave)
    {
        core::Conexion c;
        QString error;
        return c.Abrir(Servidor().Cadena(NombreBD(), login, clave), error);
    }

    /// An account's fields: group `grupo`, the modules whose digit is "1" in `modulos`.
    static maintenance::DatosCuenta Cuenta(const QString &login, const QString &clave, qint16 grupo,
                                           const char *modulos = "000010", bool indefinido = true)
    {
        maintenance::DatosCuenta d;
        d.login = login;
        d.nombre = QStringLiteral("Nombre de ") + login;
        d.password = clave;
        d.confirmacion = clave;
        d.grupoElegido = true;
        d.grupo = grupo;
        d.idbiblioteca = 1;
        d.indefinido = indefinido;
        d.vigencia = QDate(2030, 6, 15);
        for (int i = 0; i < maintenance::NumModulos; ++i)
            d.modulos[size_t(i)] = modulos[i] == '1';
        return d;
    }

    /// The rights string of `login`'s analysts row, unscrambled.
    QString Derechos(const QString &login)
    {
        return core::DecodificaClave(
            Valor(QStringLiteral("SELECT clave FROM catalogos.analistas WHERE usuario = '%1'").arg(login)).toString());
    }

    QString Grupos(const QString &login)
    {
        return Valor(QStringLiteral("SELECT string_agg(g.rolname, ',' ORDER BY g.rolname) FROM pg_auth_members m "
                                    "JOIN pg_roles g ON g.oid = m.roleid JOIN pg_roles r ON r.oid = m.member "
                                    "WHERE r.rolname = '%1'")
                         .arg(login))
            .toString();
    }

    std::unique_ptr<maintenance::ui::FrmUsuarios> w;

private:
    std::unique_ptr<TurnoRoles> m_turno;
    QStringList m_roles;
};

}  // namespace q9::pruebas
