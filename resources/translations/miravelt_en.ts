<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AlbumSaveAlert</name>
    <message>
        <source>视频已保存到相册。</source>
        <translation>The video is saved in the album.</translation>
    </message>
    <message>
        <source>视频保存到相册失败！</source>
        <translation>The video could not be saved in the album!</translation>
    </message>
</context>
<context>
    <name>AppDelegate</name>
    <message>
        <source>首次使用，需要连接服务器。</source>
        <translation>The first use needs a connection to the server.</translation>
    </message>
</context>
<context>
    <name>AppStartController</name>
    <message>
        <source>立即体验</source>
        <translation>Try It Now</translation>
    </message>
    <message>
        <source>结束介绍，进入主菜单</source>
        <translation>End the introduction and go to the main menu</translation>
    </message>
</context>
<context>
    <name>CameraProblemText</name>
    <message>
        <source>没有找到摄像头</source>
        <translation>No camera found</translation>
    </message>
    <message>
        <source>请连接摄像头，连接好就能拍摄；也可以用命令行参数 --camera 视频文件，把一段视频当作摄像头。</source>
        <translation>Connect a camera and you can film at once; or start Miravelt with --camera FILE to film a video file instead.</translation>
    </message>
    <message>
        <source>摄像头文件无法读取</source>
        <translation>The camera file cannot be read</translation>
    </message>
    <message>
        <source>找不到或读不了 %1。请检查命令行参数 --camera 给出的视频文件。</source>
        <translation>%1 is missing or cannot be read. Check the video file given with --camera.</translation>
    </message>
    <message>
        <source>摄像头无法打开</source>
        <translation>The camera cannot be opened</translation>
    </message>
    <message>
        <source>请关闭正在使用摄像头的其他程序，或重新连接摄像头；也可以用命令行参数 --camera 视频文件。</source>
        <translation>Close any other program that uses it, or plug it in again; or start Miravelt with --camera FILE.</translation>
    </message>
    <message>
        <source>摄像头文件无法播放</source>
        <translation>The camera file cannot be played</translation>
    </message>
    <message>
        <source>已拍摄的头像都保留着。请用命令行参数 --camera 换一个视频文件。</source>
        <translation>The frames filmed so far are kept. Start Miravelt with --camera and another video file.</translation>
    </message>
    <message>
        <source>请用命令行参数 --camera 换一个视频文件。</source>
        <translation>Start Miravelt with --camera and another video file.</translation>
    </message>
    <message>
        <source>摄像头停止工作了</source>
        <translation>The camera stopped working</translation>
    </message>
    <message>
        <source>已拍摄的头像都保留着。请重新连接摄像头，或返回后再进入本页。</source>
        <translation>The frames filmed so far are kept. Plug the camera in again, or go back and open this screen again.</translation>
    </message>
    <message>
        <source>请重新连接摄像头，或返回后再进入本页。</source>
        <translation>Plug the camera in again, or go back and open this screen again.</translation>
    </message>
    <message>
        <source>这段视频只有 %1 × %2 像素，至少需要 %3 × %4。请用命令行参数 --camera 换一段更大的视频。</source>
        <translation>The video is only %1 × %2 pixels; it needs at least %3 × %4. Start Miravelt with --camera and a larger video.</translation>
    </message>
    <message>
        <source>摄像头的画面只有 %1 × %2 像素，至少需要 %3 × %4。请换一个摄像头，或用命令行参数 --camera 视频文件。</source>
        <translation>The camera&apos;s picture is only %1 × %2 pixels; it needs at least %3 × %4. Use another camera, or start Miravelt with --camera FILE.</translation>
    </message>
    <message>
        <source>摄像头画面太小</source>
        <translation>The camera&apos;s picture is too small</translation>
    </message>
</context>
<context>
    <name>CopyLinkChannel</name>
    <message>
        <source>复制链接</source>
        <translation>Copy link</translation>
    </message>
    <message>
        <source>把视频链接复制下来，粘贴到哪里都行</source>
        <translation>Copies the video&apos;s link, to paste anywhere</translation>
    </message>
</context>
<context>
    <name>CustomBookCell</name>
    <message>
        <source>主题 1</source>
        <translation>Theme 1</translation>
    </message>
    <message>
        <source>下载或打开这个主题</source>
        <translation>Download or open this theme</translation>
    </message>
    <message>
        <source>主题 2</source>
        <translation>Theme 2</translation>
    </message>
    <message>
        <source>主题 3</source>
        <translation>Theme 3</translation>
    </message>
    <message>
        <source>主题 4</source>
        <translation>Theme 4</translation>
    </message>
</context>
<context>
    <name>CustomFrameCell</name>
    <message>
        <source>相框 1</source>
        <translation>Frame 1</translation>
    </message>
    <message>
        <source>用这个相框拍摄</source>
        <translation>Film with this frame</translation>
    </message>
    <message>
        <source>相框 2</source>
        <translation>Frame 2</translation>
    </message>
    <message>
        <source>相框 3</source>
        <translation>Frame 3</translation>
    </message>
    <message>
        <source>相框 4</source>
        <translation>Frame 4</translation>
    </message>
</context>
<context>
    <name>DIYViewController</name>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>回到拍摄头像</source>
        <translation>Back to filming</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>合成祝福视频并去分享</source>
        <translation>Makes the greeting video and goes on to share it</translation>
    </message>
    <message>
        <source>去掉饰品</source>
        <translation>Remove accessory</translation>
    </message>
    <message>
        <source>去掉放上的饰品</source>
        <translation>Takes the placed accessory off</translation>
    </message>
    <message>
        <source>音乐</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>选择背景音乐</source>
        <translation>Chooses the background music</translation>
    </message>
    <message>
        <source>录音</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>录一段祝福的话</source>
        <translation>Records a spoken greeting</translation>
    </message>
    <message>
        <source>饰品</source>
        <translation>Accessories</translation>
    </message>
    <message>
        <source>放上饰品，拖动、旋转、缩放</source>
        <translation>Places an accessory: drag, turn, pinch</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>预览动画并播放录音</source>
        <translation>Previews the animation and plays the recording</translation>
    </message>
    <message>
        <source>开始或停止录音，最长30秒</source>
        <translation>Starts or stops recording, 30 s at most</translation>
    </message>
    <message>
        <source>剩余秒数</source>
        <translation>Seconds left</translation>
    </message>
    <message>
        <source>录音还剩的秒数</source>
        <translation>Seconds of recording left</translation>
    </message>
    <message>
        <source>调整播放速度</source>
        <translation>Sets the playing speed</translation>
    </message>
    <message>
        <source>亲，录音太短啦！</source>
        <translation>The recording is too short!</translation>
    </message>
    <message>
        <source>亲，您还没有录音哦！</source>
        <translation>You have not recorded anything yet!</translation>
    </message>
    <message>
        <source>亲，没有可以合成的画面了，请返回重新拍摄头像！</source>
        <translation>There is nothing left to compose; please go back and film your face again!</translation>
    </message>
    <message>
        <source>无法录音：连不上电脑的声音服务。请检查声音设置后再按录音键。</source>
        <translation>Cannot record: the computer&apos;s sound service cannot be reached. Check the sound settings, then press record again.</translation>
    </message>
    <message>
        <source>无法录音：没有找到麦克风。请连接麦克风后再按录音键。</source>
        <translation>Cannot record: no microphone was found. Connect a microphone, then press record again.</translation>
    </message>
    <message>
        <source>录音中断了：麦克风停止了工作。请检查麦克风后重新录音。</source>
        <translation>The recording stopped: the microphone stopped working. Check the microphone, then record again.</translation>
    </message>
    <message>
        <source>无法录音：录音无法保存。请检查磁盘空间后再按录音键。</source>
        <translation>Cannot record: the recording cannot be saved. Check the free disk space, then press record again.</translation>
    </message>
    <message>
        <source>无法录音：用作麦克风的声音文件无法读取。请检查 --microphone 给出的文件。</source>
        <translation>Cannot record: the sound file used as the microphone cannot be read. Check the file given with --microphone.</translation>
    </message>
</context>
<context>
    <name>EmailChannel</name>
    <message>
        <source>邮件</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>用邮件程序把祝福和视频链接发给朋友</source>
        <translation>Sends the greeting and the video&apos;s link by e-mail</translation>
    </message>
</context>
<context>
    <name>InfoViewController</name>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>关于我们</source>
        <translation>About Us</translation>
    </message>
</context>
<context>
    <name>MessengerChannel</name>
    <message>
        <source>微信</source>
        <translation>WeChat</translation>
    </message>
    <message>
        <source>把视频分享给微信好友</source>
        <translation>Share the video with WeChat friends</translation>
    </message>
</context>
<context>
    <name>MicroblogChannel</name>
    <message>
        <source>微博</source>
        <translation>Weibo</translation>
    </message>
    <message>
        <source>把视频上传到服务器</source>
        <translation>Upload the video to the server</translation>
    </message>
</context>
<context>
    <name>Miravelt</name>
    <message>
        <source>提示信息</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>PicFrameViewController</name>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>选择相框</source>
        <translation>Choose a Frame</translation>
    </message>
    <message>
        <source>点击相框，开始拍摄你的祝福</source>
        <translation>Tap a frame to start filming your greeting</translation>
    </message>
    <message>
        <source>这个主题里还没有相框</source>
        <translation>This theme has no frames yet</translation>
    </message>
    <message>
        <source>主题可能还没有下载。请连上网络，重新打开 Miravelt，再在主题页点这个主题下载它。</source>
        <translation>The theme may not be downloaded yet. Connect to the network, start Miravelt again, then tap this theme on the theme page to download it.</translation>
    </message>
</context>
<context>
    <name>QrCodeChannel</name>
    <message>
        <source>二维码</source>
        <translation>QR code</translation>
    </message>
    <message>
        <source>显示视频链接的二维码，用手机扫一扫就能看</source>
        <translation>Shows the video&apos;s link as a QR code to scan with a phone</translation>
    </message>
</context>
<context>
    <name>QrCodeViewController</name>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>关闭二维码，回到分享页面</source>
        <translation>Closes the QR code and goes back to sharing</translation>
    </message>
    <message>
        <source>扫码看祝福</source>
        <translation>Scan to Watch</translation>
    </message>
    <message>
        <source>用手机扫一扫，打开祝福视频</source>
        <translation>Scan with your phone to open the greeting video</translation>
    </message>
    <message>
        <source>视频链接的二维码</source>
        <translation>QR code of the video&apos;s link</translation>
    </message>
</context>
<context>
    <name>RenderOverlay</name>
    <message>
        <source>载入中</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>正在处理</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>处理完毕</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>SaveCopyChannel</name>
    <message>
        <source>保存副本…</source>
        <translation>Save a copy…</translation>
    </message>
    <message>
        <source>选一个地方，另外保存一份视频</source>
        <translation>Saves another copy of the video wherever you choose</translation>
    </message>
</context>
<context>
    <name>ShareTexts</name>
    <message>
        <source>正在上传中，请稍候......</source>
        <translation>Uploading, please wait...</translation>
    </message>
    <message>
        <source>请在连网状态下操作。</source>
        <translation>Please connect to the network first.</translation>
    </message>
    <message>
        <source>您的祝福上传失败！请检查网络设置。</source>
        <translation>Your greeting could not be uploaded! Please check the network settings.</translation>
    </message>
    <message>
        <source>该设备不支持短信功能</source>
        <translation>This device cannot send text messages</translation>
    </message>
    <message>
        <source>发送成功</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>发送失败</source>
        <translation>Sending failed</translation>
    </message>
    <message>
        <source>你的iPhone上还没有安装微信，无法使用此功能，使用微信可以方便的把你喜欢的作品分享给好友。</source>
        <translation>WeChat is not installed yet, so this cannot be used. With WeChat you can easily share the videos you like with your friends.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>免费下载微信</source>
        <translation>Get WeChat for Free</translation>
    </message>
    <message>
        <source>微信打不开，视频没有分享出去。请检查微信是否安装完好后再试。</source>
        <translation>WeChat could not be opened, so the video was not shared. Check that WeChat is installed properly and try again.</translation>
    </message>
    <message>
        <source>取消上传</source>
        <translation>Cancel Upload</translation>
    </message>
    <message>
        <source>短链接服务（%1）没有回应，这次分享视频页面的完整链接。</source>
        <translation>The short-link service (%1) did not answer; the video page&apos;s full address is shared instead.</translation>
    </message>
    <message>
        <source>连不上短链接服务（%1），这次分享视频页面的完整链接。</source>
        <translation>The short-link service (%1) could not be reached; the video page&apos;s full address is shared instead.</translation>
    </message>
    <message>
        <source>短链接服务（%1）出错了，这次分享视频页面的完整链接。</source>
        <translation>The short-link service (%1) reported an error; the video page&apos;s full address is shared instead.</translation>
    </message>
    <message>
        <source>短链接服务（%1）给出的链接不能用，这次分享视频页面的完整链接。</source>
        <translation>The short-link service (%1) gave no usable link; the video page&apos;s full address is shared instead.</translation>
    </message>
    <message>
        <source>正在获取视频链接……</source>
        <translation>Getting the video&apos;s link…</translation>
    </message>
    <message>
        <source>送你一段祝福视频（%1）</source>
        <translation>A greeting video for you (%1)</translation>
    </message>
    <message>
        <source>送你一段祝福视频</source>
        <translation>A greeting video for you</translation>
    </message>
    <message>
        <source>没有能用来写邮件的程序。请先安装并设置一个邮件程序（比如 Thunderbird），再试一次。</source>
        <translation>No mail program could be started. Install and set up a mail program (Thunderbird, for example), then try again.</translation>
    </message>
    <message>
        <source>链接已复制</source>
        <translation>Link copied</translation>
    </message>
    <message>
        <source>视频还没有做好，请稍后再试。</source>
        <translation>The video is not ready yet. Please try again in a moment.</translation>
    </message>
    <message>
        <source>保存视频副本</source>
        <translation>Save a Copy of the Video</translation>
    </message>
    <message>
        <source>祝福视频.mp4</source>
        <translation>Greeting video.mp4</translation>
    </message>
    <message>
        <source>视频 (*.mp4)</source>
        <translation>Videos (*.mp4)</translation>
    </message>
    <message>
        <source>“%1”已经存在。要替换它吗？</source>
        <translation>“%1” already exists. Do you want to replace it?</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>视频已保存为“%1”</source>
        <translation>The video is saved as “%1”</translation>
    </message>
    <message>
        <source>视频没能保存到“%1”。请换一个文件夹再试。</source>
        <translation>The video could not be saved to “%1”. Please choose another folder and try again.</translation>
    </message>
</context>
<context>
    <name>ShareViewController</name>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>回到上一步，重新编辑祝福</source>
        <translation>Back to the previous step to edit the greeting</translation>
    </message>
    <message>
        <source>分享祝福</source>
        <translation>Share Greeting</translation>
    </message>
    <message>
        <source>重新制作</source>
        <translation>Start Over</translation>
    </message>
    <message>
        <source>回到主菜单，制作新的祝福</source>
        <translation>Back to the main menu to make a new greeting</translation>
    </message>
    <message>
        <source>把你的祝福分享给朋友吧</source>
        <translation>Share your greeting with your friends</translation>
    </message>
    <message>
        <source>没有可用的画面，无法制作视频。</source>
        <translation>There are no pictures, so no video can be made.</translation>
    </message>
    <message>
        <source>没有可用的录音，无法制作视频。请返回录一段祝福的话。</source>
        <translation>There is no usable recording, so the video cannot be made. Go back and record your message.</translation>
    </message>
</context>
<context>
    <name>SmsChannel</name>
    <message>
        <source>短信</source>
        <translation>SMS</translation>
    </message>
    <message>
        <source>用短信把祝福和视频链接发给朋友</source>
        <translation>Send the greeting and the video link by text message</translation>
    </message>
</context>
<context>
    <name>TakePhotoViewController</name>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>回到相框选择</source>
        <translation>Back to the frames</translation>
    </message>
    <message>
        <source>闪光灯</source>
        <translation>Torch</translation>
    </message>
    <message>
        <source>打开或关闭后置摄像头的补光灯</source>
        <translation>Turns the rear camera&apos;s light on or off</translation>
    </message>
    <message>
        <source>拍摄</source>
        <translation>Film</translation>
    </message>
    <message>
        <source>开始或停止拍摄头像，最多70帧</source>
        <translation>Starts or stops filming the face, 70 frames at most</translation>
    </message>
    <message>
        <source>切换摄像头</source>
        <translation>Switch camera</translation>
    </message>
    <message>
        <source>在前置和后置摄像头之间切换</source>
        <translation>Switches between the front and the rear camera</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>用拍好的头像制作祝福</source>
        <translation>Makes the greeting from the filmed face</translation>
    </message>
    <message>
        <source>剩余帧数</source>
        <translation>Frames left</translation>
    </message>
    <message>
        <source>还能拍摄的帧数</source>
        <translation>How many frames may still be filmed</translation>
    </message>
    <message>
        <source>亲，您还没有拍摄头像哦！</source>
        <translation>You have not filmed your face yet!</translation>
    </message>
    <message>
        <source>亲，这个相框没有可用的图片，请返回换一个相框！</source>
        <translation>This frame has no pictures; please go back and choose another one!</translation>
    </message>
    <message>
        <source>对准相框</source>
        <translation>Face fit</translation>
    </message>
    <message>
        <source>打开或关闭：把拍到的脸自动放进相框的空位</source>
        <translation>Turns on or off placing the filmed face in the frame&apos;s opening by itself</translation>
    </message>
</context>
<context>
    <name>ThemeViewController</name>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>选择主题</source>
        <translation>Choose a Theme</translation>
    </message>
    <message>
        <source>点击主题下载，下载完成后进入选择相框</source>
        <translation>Tap a theme to download it, then choose a frame</translation>
    </message>
    <message>
        <source>请在连网状态下操作。</source>
        <translation>Please connect to the network first.</translation>
    </message>
</context>
<context>
    <name>VersionNoticeAlert</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
</context>
<context>
    <name>ViewController</name>
    <message>
        <source>致Dunmarro</source>
        <translation>To Dunmarro</translation>
    </message>
    <message>
        <source>Dunmarro：%1
微博：%2</source>
        <translation>Dunmarro: %1
Weibo: %2</translation>
    </message>
    <message>
        <source>邮件已经被保存。</source>
        <translation>The mail has been saved.</translation>
    </message>
    <message>
        <source>邮件发送成功！</source>
        <translation>The mail has been sent!</translation>
    </message>
    <message>
        <source>邮件已交给邮件程序，请在邮件程序中发送。</source>
        <translation>The mail is in your mail program; send it from there.</translation>
    </message>
    <message>
        <source>无法打开邮件程序！请检查您的邮件设置。</source>
        <translation>The mail program cannot be opened! Please check your mail settings.</translation>
    </message>
    <message>
        <source>邮件发送失败！请检查您的邮件设置。</source>
        <translation>The mail could not be sent! Please check your mail settings.</translation>
    </message>
    <message>
        <source>无法开始制作：程序的一部分没有装好，请重新安装Miravelt。</source>
        <translation>Cannot start: a part of the program is not installed properly. Please reinstall Miravelt.</translation>
    </message>
</context>
<context>
    <name>ViewController_iPad</name>
    <message>
        <source>开始制作</source>
        <translation>Start Creating</translation>
    </message>
    <message>
        <source>我的作品</source>
        <translation>My Videos</translation>
    </message>
    <message>
        <source>看看做好的视频</source>
        <translation>Watch the videos you made</translation>
    </message>
    <message>
        <source>关于我们</source>
        <translation>About Us</translation>
    </message>
    <message>
        <source>了解我们和这个应用</source>
        <translation>About us and this app</translation>
    </message>
    <message>
        <source>评价</source>
        <translation>Rate Us</translation>
    </message>
    <message>
        <source>到应用商店给我们评分</source>
        <translation>Rate the app in the store</translation>
    </message>
    <message>
        <source>意见反馈</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>给我们写邮件</source>
        <translation>Write us a mail</translation>
    </message>
</context>
<context>
    <name>ViewController_iPhone</name>
    <message>
        <source>开始制作</source>
        <translation>Start Creating</translation>
    </message>
    <message>
        <source>我的作品</source>
        <translation>My Videos</translation>
    </message>
    <message>
        <source>看看做好的视频</source>
        <translation>Watch the videos you made</translation>
    </message>
    <message>
        <source>关于我们</source>
        <translation>About Us</translation>
    </message>
    <message>
        <source>了解我们和这个应用</source>
        <translation>About us and this app</translation>
    </message>
    <message>
        <source>评价</source>
        <translation>Rate Us</translation>
    </message>
    <message>
        <source>到应用商店给我们评分</source>
        <translation>Rate the app in the store</translation>
    </message>
    <message>
        <source>意见反馈</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>给我们写邮件</source>
        <translation>Write us a mail</translation>
    </message>
</context>
<context>
    <name>WebPageAlert</name>
    <message>
        <source>无法打开网页：没有找到能打开网页的浏览器。请先安装并设置一个浏览器，再试一次。</source>
        <translation>Cannot open the web page: no web browser was found to open it. Please install and set up a web browser, then try again.</translation>
    </message>
    <message>
        <source>无法打开网页：桌面上打开网页的程序出错了。请确认已设置默认浏览器，而且它能正常启动，再试一次。</source>
        <translation>Cannot open the web page: the desktop's program for opening it reported an error. Please check that a default web browser is set and that it starts, then try again.</translation>
    </message>
</context>
<context>
    <name>platform::ui::ImagePickerController</name>
    <message>
        <source>视频</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>不选视频，关闭相册</source>
        <translation>Close the album without choosing a video</translation>
    </message>
    <message>
        <source>相册里还没有视频</source>
        <translation>No videos in the album yet</translation>
    </message>
    <message>
        <source>视频，%1</source>
        <translation>Video, %1</translation>
    </message>
</context>
<context>
    <name>platform::ui::MessageComposeViewController</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>不发送短信，关闭这一页</source>
        <translation>Close this page without sending</translation>
    </message>
    <message>
        <source>新信息</source>
        <translation>New Message</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>把短信发给收件人</source>
        <translation>Send the message to the recipient</translation>
    </message>
    <message>
        <source>收件人：</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>手机号码</source>
        <translation>Mobile number</translation>
    </message>
    <message>
        <source>收件人的手机号码</source>
        <translation>Recipient&apos;s mobile number</translation>
    </message>
    <message>
        <source>短信内容</source>
        <translation>Message text</translation>
    </message>
    <message>
        <source>请输入正确的手机号码</source>
        <translation>Please enter a valid mobile number</translation>
    </message>
    <message>
        <source>正在发送……</source>
        <translation>Sending…</translation>
    </message>
</context>
</TS>
