-- Questions and feedback (module id 40, `faq`). The questions and their
-- answers are the package's own (localisation keys "faq.q<n>" and
-- "faq.a<n>"): a tap on a question shows its answer. Feedback goes to the
-- web service under one of its feedback labels (asked for as the screen
-- opens): the learner picks a label and writes a message, or picks one of
-- the prepared ones, and sends it; the service's answer is shown, and when
-- no answer comes within the deadline the screen says the service could
-- not be reached.

local Common = require "Game.Common"
local Screens = require "Game.Screens"
local Kit = require "Game.AccountKit"

local Faq = {}

local FAQ = 40
Faq.questions = 5
Faq.messages = 3
Faq.maxLabels = 6
-- Characters per line of an answer.
Faq.answerWidth = 46

Faq.labels = {}        -- { id, name } from the web service
Faq.label = nil        -- the chosen label
Faq.message = 1        -- the chosen prepared message
Faq.state = ""         -- "", "waiting" (for the topics), "sending", "sent", "unreachable"

local shown = nil

local function status(state, text)
    Faq.state = state
    if state ~= "" and state ~= "waiting" then print("feedback: " .. state) end
    Common.SetText(shown, "lbStatus", text)
end

local replies = Common.Replies(function() status("unreachable", Kit.Text("faq.unreachable")) end)

-- Marks choice `chosen` of the buttons prefix .. 1 to prefix .. count.
local function mark(prefix, count, chosen, on, off)
    for i = 1, count do Common.SetSprite(shown, prefix .. i, i == chosen and on or off) end
end

function Faq.ShowAnswer(n)
    if not shown then return end
    Common.SetText(shown, "lbAnswer", Kit.Wrap(Kit.Text("faq.a" .. n), Faq.answerWidth))
    mark("btnQuestion", Faq.questions, n, "faq_itemOn", "faq_item")
end

local function labelName(item)
    return tostring(item.name or item.label or item.title or item.content or "")
end

function Faq.ChooseLabel(i)
    Faq.label = Faq.labels[i]
    mark("btnLabel", Faq.maxLabels, i, "faq_labelOn", "faq_label")
end

function Faq.ChooseMessage(i)
    Faq.message = i
    mark("btnMessage", Faq.messages, i, "faq_itemOn", "faq_item")
end

local function showLabels(items)
    Faq.labels = {}
    for _, item in ipairs(items or {}) do
        if #Faq.labels >= Faq.maxLabels then break end
        local id = item.id or item.labelId
        if id ~= nil then Faq.labels[#Faq.labels + 1] = { id = tostring(id), name = labelName(item) } end
    end
    if not shown then return end
    for i = 1, Faq.maxLabels do
        local l = Faq.labels[i]
        Common.Show(shown, "btnLabel" .. i, l ~= nil)
        if l then Common.SetText(shown, "lbLabel" .. i, l.name) end
    end
    if #Faq.labels > 0 then Faq.ChooseLabel(1) end
    Common.Show(shown, "btnSend", #Faq.labels > 0)
    Common.Show(shown, "inputFeedback", #Faq.labels > 0)
end

-- Asks for the feedback labels; without them nothing can be sent.
function Faq.LoadLabels()
    showLabels({})
    Faq.label = nil
    local mine = replies.generation
    if not Common.ServiceReachable() then
        replies.unreachable()
        return
    end
    status("waiting", Kit.Text("faq.loading"))
    Common.Server():retroactionList(function(items)
        -- A late answer still counts: the service was only slow.
        if not replies:Live(mine) or not shown or (Faq.state ~= "waiting" and Faq.state ~= "unreachable") then return end
        showLabels(items)
        status("", #Faq.labels > 0 and "" or Kit.Text("faq.nolabels"))
    end)
    replies:Wait(function() return shown and Faq.state == "waiting" end)
end

function Faq.Send()
    local server = Common.Server()
    if not server or not Faq.label or Faq.state == "sending" or Faq.state == "waiting" then return false end
    local mine = replies.generation
    -- The learner's own words when there are any, else the prepared message.
    local field = shown and Common.Input(shown, "inputFeedback")
    local own = field and field.value:match("^%s*(.-)%s*$") or ""
    local text = own ~= "" and own or Kit.Text("faq.message" .. Faq.message)
    status("sending", Kit.Text("faq.sending"))
    server:sendRetroaction(text, Faq.label.id, function(message)
        if not replies:Live(mine) or not shown or (Faq.state ~= "sending" and Faq.state ~= "unreachable") then return end
        status("sent", Kit.Text("faq.sent", message or ""))
        local f = Common.Input(shown, "inputFeedback")
        if f then f.value = "" end
    end)
    replies:Wait(function() return shown and Faq.state == "sending" end)
    return true
end

Screens.handlers[FAQ] = {
    load = function(screen, data)
        shown = screen
        replies:Renew()
        Common.BindBack(screen, Common.Back)
        for i = 1, Faq.questions do
            Common.SetText(screen, "lbQuestion" .. i, Kit.Text("faq.q" .. i))
            Common.OnClick(screen, "btnQuestion" .. i, function() Faq.ShowAnswer(i) end)
        end
        for i = 1, Faq.maxLabels do
            Common.OnClick(screen, "btnLabel" .. i, function() Faq.ChooseLabel(i) end)
        end
        for i = 1, Faq.messages do
            Common.SetText(screen, "lbMessage" .. i, Kit.Text("faq.message" .. i))
            Common.OnClick(screen, "btnMessage" .. i, function() Faq.ChooseMessage(i) end)
        end
        Common.OnClick(screen, "btnSend", Faq.Send)
        local field = Common.Input(screen, "inputFeedback")
        if field then
            field.value = ""
            field.defaultText = Kit.Text("faq.write")
        end
        Common.Show(screen, "inputFeedback", false)
        Faq.ShowAnswer(1)
        Faq.ChooseMessage(1)
        Faq.LoadLabels()
    end,
    unload = function(screen, destroy)
        replies:Renew()
        shown = nil
        Faq.state = ""
    end,
}

return Faq
