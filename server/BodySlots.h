#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace makerserver {

// Bounds the request bodies being read at one time, per client address and in all. A body that
// trickles in holds its worker until it is whole, so these bounds are what keeps slow uploads
// from taking every worker.
class BodySlots
{
public:
    BodySlots(size_t perClient, size_t inAll);

    // Holds one slot until it goes.
    class Ticket
    {
    public:
        Ticket(Ticket &&other) noexcept;
        Ticket &operator=(Ticket &&other) noexcept;
        ~Ticket();

    private:
        friend class BodySlots;
        Ticket(BodySlots *slots, std::string client);
        void release();

        BodySlots *m_slots;
        std::string m_client;
    };

    enum class Refusal { ClientBusy, ServerBusy };
    // A slot for a body from this client, or why there is none.
    std::optional<Ticket> take(const std::string &client, Refusal &refusal);

private:
    void give(const std::string &client);

    const size_t m_perClient;
    const size_t m_inAll;
    std::mutex m_mutex;
    std::map<std::string, size_t> m_byClient;
    size_t m_taken = 0;
};

} // namespace makerserver
