#pragma once

#include <QImage>
#include <QList>

#include <memory>
#include <mutex>

namespace platform {

// An ordered, growable list of pictures with its own lock. The five shared picture lists
// are held as std::shared_ptr<PictureList>, so that two fields can name the very same list.
class PictureList
{
public:
    PictureList() = default;
    explicit PictureList(QList<QImage> pictures) : m_pictures(std::move(pictures)) {}

    qsizetype count() const
    {
        std::lock_guard lock(m_mutex);
        return m_pictures.size();
    }
    bool isEmpty() const { return count() == 0; }
    QImage at(qsizetype index) const
    {
        std::lock_guard lock(m_mutex);
        return index >= 0 && index < m_pictures.size() ? m_pictures.at(index) : QImage();
    }
    // Returns the count with the new picture, read under the same lock.
    qsizetype append(const QImage &picture)
    {
        std::lock_guard lock(m_mutex);
        m_pictures.append(picture);
        return m_pictures.size();
    }
    void removeAll()
    {
        std::lock_guard lock(m_mutex);
        m_pictures.clear();
    }
    QList<QImage> snapshot() const
    {
        std::lock_guard lock(m_mutex);
        return m_pictures;
    }
    void replaceAll(QList<QImage> pictures)
    {
        std::lock_guard lock(m_mutex);
        m_pictures = std::move(pictures);
    }

private:
    mutable std::mutex m_mutex;
    QList<QImage> m_pictures;
};

using PictureListPtr = std::shared_ptr<PictureList>;

} // namespace platform
