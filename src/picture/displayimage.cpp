#include "displayimage.h"

#include "pngencoder.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

struct DisplayImage::Payload {
    quint64 id;
    QImage image;
};

namespace {

// The QML image provider may run on the scene graph's loader threads, so the table of living
// images is guarded. It holds weak references: it never keeps pixels alive on its own.
class Registry {
public:
    void add(quint64 id, std::weak_ptr<const void> entry)
    {
        const std::lock_guard lock(m_mutex);
        m_entries.emplace(id, std::move(entry));
    }

    void remove(quint64 id)
    {
        const std::lock_guard lock(m_mutex);
        m_entries.erase(id);
    }

    std::shared_ptr<const void> find(quint64 id) const
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(id);
        return it == m_entries.end() ? nullptr : it->second.lock();
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<quint64, std::weak_ptr<const void>> m_entries;
};

// Never destroyed: an image held by a static object may go after every other static.
Registry &registry()
{
    static auto *const instance = new Registry;
    return *instance;
}

} // namespace

DisplayImage::DisplayImage(std::shared_ptr<const Payload> payload)
    : m_payload(std::move(payload))
{
}

DisplayImage DisplayImage::fromImage(QImage image)
{
    static std::atomic<quint64> lastId { 0 };
    const quint64 id = ++lastId;
    std::shared_ptr<const Payload> payload(new Payload { id, std::move(image) }, [](const Payload *p) {
        registry().remove(p->id);
        delete p;
    });
    registry().add(id, payload);
    return DisplayImage(std::move(payload));
}

DisplayImage DisplayImage::find(const QString &id)
{
    bool valid = false;
    const quint64 number = id.toULongLong(&valid);
    if (!valid)
        return {};
    return DisplayImage(std::static_pointer_cast<const Payload>(registry().find(number)));
}

QImage DisplayImage::image() const
{
    return m_payload ? m_payload->image : QImage();
}

QByteArray DisplayImage::png() const
{
    if (!m_payload)
        return {};
    const Expected<QByteArray> png = PngEncoder::encode(m_payload->image);
    return png.isOk() ? png.value() : QByteArray();
}

QString DisplayImage::id() const
{
    return m_payload ? QString::number(m_payload->id) : QString();
}

bool DisplayImage::isNull() const
{
    return !m_payload;
}
