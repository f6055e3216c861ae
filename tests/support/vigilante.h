/// The test program's watchdog: no test runs past its limit. When the running test passes
/// it, the watchdog fails that test by name and closes its modal windows, so that the
/// nested event loop of a box nobody answers returns and the program goes on to the next
/// test. A test that still has not returned a grace period later (its thread stuck outside
/// any event loop) ends the program, naming the test.
///
/// The limit is QUIRVA_VIGILANTE_SEGUNDOS (seconds, default 60; 0 turns the watchdog off,
/// for a debugger). A test that waits on a slow outside program may ask for more
/// (`PedirTiempo`), up to `LimiteMaximoSegundos`: with the grace period, still below the
/// time ctest gives a test (cmake/Quirva.cmake), so that the watchdog, not ctest, stops it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class QObject;
class QTimer;

namespace q9::pruebas {

class Vigilante : public ::testing::EmptyTestEventListener {
public:
    Vigilante();
    ~Vigilante() override;
    Vigilante(const Vigilante &) = delete;
    Vigilante &operator=(const Vigilante &) = delete;

    /// The limit from the environment, in seconds (0: off).
    static double LimiteSegundos();
    /// The longest limit a test may ask for, in seconds: four times the limit, at most 240,
    /// never below the limit itself.
    static double LimiteMaximoSegundos();

    void OnTestSuiteStart(const ::testing::TestSuite &suite) override;
    void OnTestStart(const ::testing::TestInfo &prueba) override;
    void OnTestEnd(const ::testing::TestInfo &prueba) override;
    void OnTestSuiteEnd(const ::testing::TestSuite &suite) override;

private:
    using Reloj = std::chrono::steady_clock;
    friend std::chrono::milliseconds PedirTiempo(std::chrono::milliseconds tiempo);

    void armar(const std::string &nombre);
    void desarmar();
    void vigilar();
    void vencer(std::uint64_t generacion, std::chrono::milliseconds limite);
    std::chrono::milliseconds pedir(std::chrono::milliseconds tiempo);

    static Vigilante *activo_;
    const std::chrono::milliseconds limite_;
    const std::chrono::milliseconds maximo_;
    const std::chrono::milliseconds gracia_;
    QObject *receptor_ = nullptr;  // lives on the tests' thread: the watchdog's calls run there
    QTimer *cierre_ = nullptr;     // closes modal windows again until the late test returns

    std::mutex mutex_;
    std::condition_variable cambio_;
    bool fin_ = false;
    bool armado_ = false;
    bool avisado_ = false;
    std::uint64_t generacion_ = 0;
    std::string nombre_;
    Reloj::time_point inicio_, vence_;
    std::thread hilo_;
};

/// Asks the watchdog for `tiempo` from now for the running test: its limit moves that far,
/// when that is later, up to `LimiteMaximoSegundos` from the test's start. Returns the time
/// from now to the limit then in force (none left once the test is past it); with the
/// watchdog off, or outside a test, `tiempo`.
std::chrono::milliseconds PedirTiempo(std::chrono::milliseconds tiempo);

/// Closes every modal window: a dialog is rejected (which ends its exec()), any other
/// modal window closed and hidden; with `ocultas`, also a hidden dialog still marked modal
/// (one closed before its exec() loop ran). Returns how many it closed.
int CerrarVentanasModales(bool ocultas = false);

}  // namespace q9::pruebas
