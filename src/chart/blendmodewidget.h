#pragma once

#include <QImage>
#include <QQmlListProperty>
#include <QQuickItem>

class BlendModePainter;

// Draws a mask picture over its child: the child (declared inside it in QML) fills the widget,
// and the mask goes over it from a depth down to the bottom edge. The mask comes from the masks
// decoded at start (MaskImages); until it is there neither the child nor the mask is drawn.
// The asset path and the divisor are taken once, when the widget is complete.
class BlendModeWidget : public QQuickItem {
    Q_OBJECT

    Q_PROPERTY(QString maskAsset READ maskAsset WRITE setMaskAsset NOTIFY maskAssetChanged)
    Q_PROPERTY(BlendMode blendMode READ blendMode WRITE setBlendMode NOTIFY blendModeChanged)
    Q_PROPERTY(
        qreal verticalAmendment READ verticalAmendment WRITE setVerticalAmendment NOTIFY verticalAmendmentChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(QQmlListProperty<QObject> child READ child)
    Q_CLASSINFO("DefaultProperty", "child")

public:
    // The application only ever draws its masks source-over.
    enum class BlendMode { SourceOver };
    Q_ENUM(BlendMode)

    explicit BlendModeWidget(QQuickItem *parent = nullptr);

    QString maskAsset() const { return m_maskAsset; }
    void setMaskAsset(const QString &maskAsset);
    BlendMode blendMode() const { return m_blendMode; }
    void setBlendMode(BlendMode blendMode);
    qreal verticalAmendment() const { return m_verticalAmendment; }
    void setVerticalAmendment(qreal verticalAmendment);
    bool ready() const { return m_ready; }
    QQmlListProperty<QObject> child();

Q_SIGNALS:
    void maskAssetChanged();
    void blendModeChanged();
    void verticalAmendmentChanged();
    void readyChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void layoutChildren();

    QString m_maskAsset;
    BlendMode m_blendMode = BlendMode::SourceOver;
    qreal m_verticalAmendment = 0.0;
    bool m_ready = false;
    QQuickItem *m_content;
    BlendModePainter *m_painter;
};
