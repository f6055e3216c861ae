/// Fixture for tests that use the database: each test works in a database of its own,
/// cloned from the template that the test script built with db/create-database.sh and
/// dropped when the test ends. A fixture that seeds every test of a suite alike seeds once
/// per suite (SembrarUnaVezPorSuite) and clones that.
#pragma once

#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

struct pg_conn;  // libpq's connection

namespace q9::pruebas {

/// The test cluster as the libpq environment names it (PGHOST, PGPORT, PGUSER).
struct ServidorPrueba {
    QString host, puerto, usuario, clave;
    bool disponible = false;
    static ServidorPrueba DelEntorno();
    /// An ODBC-style connection string for `bd` as `uid`/`pwd` (defaults: the superuser).
    QString Cadena(const QString &bd, const QString &uid = {}, const QString &pwd = {}) const;
};

/// Runs SQL on `bd` as the cluster superuser, outside the program's connection.
/// Returns the error text (empty on success).
QString SqlAdministrador(const QString &bd, const QString &sql);
/// First cell of a query run as the superuser (invalid QVariant for NULL or error).
QVariant ValorAdministrador(const QString &bd, const QString &sql);

/// Held (for its lifetime) by a test that changes roles of fixed names, which the whole
/// cluster shares: test programs running side by side take turns on them. A program holds
/// the turn once, however many of these are alive in it. One taken while a test's database
/// exists lasts until that database is dropped, with the logins' rights there.
class TurnoRoles {
public:
    TurnoRoles();
    ~TurnoRoles();
    TurnoRoles(const TurnoRoles &) = delete;
    TurnoRoles &operator=(const TurnoRoles &) = delete;

private:
    bool tomado_ = false;
};

class BaseDatosPrueba : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static QString NombreBD();
    static const ServidorPrueba &Servidor();
    /// Runs SQL in the suite's database as the superuser; fails the test on error.
    void Sql(const QString &sql);
    QVariant Valor(const QString &sql);
    /// Creates a login member of `grupo` with `clave`; returns its connection string. A
    /// login of q9_super is not a superuser itself, and db/create-database.sh takes q9_super
    /// from such a login: the test holds the roles' turn (TurnoRoles) until it ends.
    QString CrearLogin(const QString &login, const QString &clave, const QString &grupo);

    /// Seeds the suite's rows, the same for each of its tests, once per program run: the
    /// first test of the suite runs `sembrar` in its own database and keeps a copy as the
    /// suite's template; every later test of the suite starts from a clone of that copy,
    /// and `sembrar` does not run. Call it from SetUp where the rows would be seeded; what
    /// `sembrar` leaves outside the database must not matter to the tests.
    void SembrarUnaVezPorSuite(const std::function<void()> &sembrar);

private:
    std::unique_ptr<TurnoRoles> m_turnoSuper;
};

/// Drops the suite templates SembrarUnaVezPorSuite made (the program's listener calls it
/// as each suite ends).
void BorrarPlantillasDeSuite();

}  // namespace q9::pruebas
