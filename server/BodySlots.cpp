/*
 * Counts the request bodies in progress, per client and in all, under one mutex. Each successful
 * take hands out a ticket whose end gives the slot back, so the counts hold only if a ticket gives
 * back exactly once. A ticket keeps a bare pointer and must not outlive its BodySlots.
 */
#include "server/BodySlots.h"

namespace makerserver {

BodySlots::BodySlots(size_t perClient, size_t inAll)
    : m_perClient(perClient)
    , m_inAll(inAll)
{
}

std::optional<BodySlots::Ticket> BodySlots::take(const std::string &client, Refusal &refusal)
{
    const std::lock_guard lock(m_mutex);
    size_t &ofClient = m_byClient[client];
    if (ofClient >= m_perClient || m_taken >= m_inAll) {
        refusal = ofClient >= m_perClient ? Refusal::ClientBusy : Refusal::ServerBusy;
        // The lookup above made this entry; a refused newcomer must not leave a zero count behind.
        if (ofClient == 0)
            m_byClient.erase(client);
        return std::nullopt;
    }
    ++ofClient;
    ++m_taken;
    return Ticket(this, client);
}

void BodySlots::give(const std::string &client)
{
    const std::lock_guard lock(m_mutex);
    --m_taken;
    const auto it = m_byClient.find(client);
    if (it != m_byClient.end() && --it->second == 0)
        m_byClient.erase(it);
}

BodySlots::Ticket::Ticket(BodySlots *slots, std::string client)
    : m_slots(slots)
    , m_client(std::move(client))
{
}

BodySlots::Ticket::Ticket(Ticket &&other) noexcept
    : m_slots(other.m_slots)
    , m_client(std::move(other.m_client))
{
    // take moves a temporary ticket into its result; with the pointer kept, the temporary's end
    // would free the slot at once.
    other.m_slots = nullptr;
}

BodySlots::Ticket &BodySlots::Ticket::operator=(Ticket &&other) noexcept
{
    if (this != &other) {
        release();
        m_slots = other.m_slots;
        m_client = std::move(other.m_client);
        other.m_slots = nullptr;
    }
    return *this;
}

BodySlots::Ticket::~Ticket()
{
    release();
}

void BodySlots::Ticket::release()
{
    if (m_slots)
        m_slots->give(m_client);
    m_slots = nullptr;
}

} // namespace makerserver
