/// A label that acts as a link ("creando" of the record editor): a left click raises
/// `clicked`.
#pragma once

#include <QLabel>
#include <QMouseEvent>

namespace q9::editor::ui {

class EtiquetaLiga : public QLabel {
    Q_OBJECT
public:
    explicit EtiquetaLiga(const QString &texto, QWidget *padre = nullptr) : QLabel(texto, padre)
    {
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
    }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            emit clicked();
        QLabel::mouseReleaseEvent(e);
    }
};

}  // namespace q9::editor::ui
