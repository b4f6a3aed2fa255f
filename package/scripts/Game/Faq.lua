-- Questions and feedback (module id 40, `faq`). The questions and their
-- answers are the package's own (localisation keys "faq.q<n>" and
-- "faq.a<n>"): a tap on a question shows its answer. Feedback goes to the
-- web service under one of its feedback labels (asked for as the screen
-- opens): the learner picks a label and writes a message, or picks one of
-- the prepared ones, and sends it; the service's answer is shown, and when
-- no answer comes within the deadline the screen says the service could
-- not be reached.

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
local generation = 0
local cancelDeadline = nil

local function status(state, text)
    Faq.state = state
    if state ~= "" and state ~= "waiting" then print("feedback: " .. state) end
    if shown then Kit.SetText(shown, "lbStatus", text or "") end
end

function Faq.ShowAnswer(n)
    if not shown then return end
    Kit.SetText(shown, "lbAnswer", Kit.Wrap(Kit.Text("faq.a" .. n), Faq.answerWidth))
    for i = 1, Faq.questions do
        local s = shown:GetUISprite("btnQuestion" .. i)
        if s then s.spriteName = (i == n) and "faq_itemOn" or "faq_item" end
    end
end

local function labelName(item)
    return tostring(item.name or item.label or item.title or item.content or "")
end

function Faq.ChooseLabel(i)
    Faq.label = Faq.labels[i]
    if not shown then return end
    for j = 1, Faq.maxLabels do
        local s = shown:GetUISprite("btnLabel" .. j)
        if s then s.spriteName = (j == i) and "faq_labelOn" or "faq_label" end
    end
end

function Faq.ChooseMessage(i)
    Faq.message = i
    if not shown then return end
    for j = 1, Faq.messages do
        local s = shown:GetUISprite("btnMessage" .. j)
        if s then s.spriteName = (j == i) and "faq_itemOn" or "faq_item" end
    end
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
        Kit.Show(shown, "btnLabel" .. i, l ~= nil)
        if l then Kit.SetText(shown, "lbLabel" .. i, l.name) end
    end
    if #Faq.labels > 0 then Faq.ChooseLabel(1) end
    Kit.Show(shown, "btnSend", #Faq.labels > 0)
    Kit.Show(shown, "inputFeedback", #Faq.labels > 0)
end

-- Asks for the feedback labels; without them nothing can be sent.
function Faq.LoadLabels()
    showLabels({})
    Faq.label = nil
    local mine = generation
    if not Kit.ServiceReachable() then
        status("unreachable", Kit.Text("faq.unreachable"))
        return
    end
    status("waiting", Kit.Text("faq.loading"))
    Kit.Server():retroactionList(function(items)
        -- A late answer still counts: the service was only slow.
        if mine ~= generation or not shown or (Faq.state ~= "waiting" and Faq.state ~= "unreachable") then return end
        showLabels(items)
        status("", #Faq.labels > 0 and "" or Kit.Text("faq.nolabels"))
    end)
    cancelDeadline = Kit.After(Kit.replyDeadline, function()
        if mine == generation and shown and Faq.state == "waiting" then
            status("unreachable", Kit.Text("faq.unreachable"))
        end
    end)
end

function Faq.Send()
    local server = Kit.Server()
    if not server or not Faq.label or Faq.state == "sending" or Faq.state == "waiting" then return false end
    local mine = generation
    -- The learner's own words when there are any, else the prepared message.
    local field = shown and Kit.Input(shown, "inputFeedback")
    local own = field and field.value:match("^%s*(.-)%s*$") or ""
    local text = own ~= "" and own or Kit.Text("faq.message" .. Faq.message)
    status("sending", Kit.Text("faq.sending"))
    server:sendRetroaction(text, Faq.label.id, function(message)
        if mine ~= generation or not shown or (Faq.state ~= "sending" and Faq.state ~= "unreachable") then return end
        status("sent", Kit.Text("faq.sent", message or ""))
        local f = Kit.Input(shown, "inputFeedback")
        if f then f.value = "" end
    end)
    if cancelDeadline then cancelDeadline() end
    cancelDeadline = Kit.After(Kit.replyDeadline, function()
        if mine == generation and shown and Faq.state == "sending" then
            status("unreachable", Kit.Text("faq.unreachable"))
        end
    end)
    return true
end

Screens.handlers[FAQ] = {
    load = function(screen, data)
        shown = screen
        generation = generation + 1
        Kit.OnClick(screen, "btnBack", Kit.Back)
        for i = 1, Faq.questions do
            Kit.SetText(screen, "lbQuestion" .. i, Kit.Text("faq.q" .. i))
            Kit.OnClick(screen, "btnQuestion" .. i, function() Faq.ShowAnswer(i) end)
        end
        for i = 1, Faq.maxLabels do
            Kit.OnClick(screen, "btnLabel" .. i, function() Faq.ChooseLabel(i) end)
        end
        for i = 1, Faq.messages do
            Kit.SetText(screen, "lbMessage" .. i, Kit.Text("faq.message" .. i))
            Kit.OnClick(screen, "btnMessage" .. i, function() Faq.ChooseMessage(i) end)
        end
        Kit.OnClick(screen, "btnSend", Faq.Send)
        local field = Kit.Input(screen, "inputFeedback")
        if field then
            field.value = ""
            field.defaultText = Kit.Text("faq.write")
        end
        Kit.Show(screen, "inputFeedback", false)
        Faq.ShowAnswer(1)
        Faq.ChooseMessage(1)
        Faq.LoadLabels()
    end,
    unload = function(screen, destroy)
        generation = generation + 1
        if cancelDeadline then cancelDeadline() end
        cancelDeadline = nil
        shown = nil
        Faq.state = ""
        screen:Unload(destroy)
        return true
    end,
}

return Faq
