/// The progress bar that the record views move while a record loads and its document is
/// built. Windows hand in their bar through this; logic never shows one itself.
#pragma once

namespace q9::search {

class BarraProgreso {
public:
    virtual ~BarraProgreso() = default;
    virtual void Rango(int minimo, int maximo) = 0;
    virtual void Valor(int valor) = 0;
    virtual void Visible(bool visible) = 0;
    virtual bool EsVisible() const = 0;
};

}  // namespace q9::search
