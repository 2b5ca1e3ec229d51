<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>FailureText</name>
    <message>
        <source>%1 requires a client certificate</source>
        <translation>%1 要求客户端证书</translation>
    </message>
    <message>
        <source>The connection was closed before the end of the response</source>
        <translation>连接在应答中途被关闭</translation>
    </message>
    <message>
        <source>The connection was closed before the response arrived</source>
        <translation>连接在收到应答前已关闭</translation>
    </message>
    <message>
        <source>The host %1 was not found</source>
        <translation>找不到主机名 %1</translation>
    </message>
    <message>
        <source>%1 refused the connection: no program is listening there</source>
        <translation>%1 拒绝连接：那里没有程序在监听</translation>
    </message>
    <message>
        <source>%1 cannot be reached: %2</source>
        <translation>无法到达 %1：%2</translation>
    </message>
    <message>
        <source>%1 does not respond with HTTP</source>
        <translation>%1 的应答不是 HTTP</translation>
    </message>
    <message>
        <source>The client certificate or its key cannot be used</source>
        <translation>客户端证书或其密钥无法使用</translation>
    </message>
    <message>
        <source>The file of trusted certificate authorities cannot be read</source>
        <translation>受信任证书颁发机构的文件无法读取</translation>
    </message>
    <message>
        <source>The certificate of %1 has expired or is not valid yet</source>
        <translation>%1 的证书已过期或尚未生效</translation>
    </message>
    <message>
        <source>%1 has a self-signed certificate</source>
        <translation>%1 出示的是自签名证书</translation>
    </message>
    <message>
        <source>The certificate of the server is not valid for %1</source>
        <translation>服务器的证书不是为 %1 签发的</translation>
    </message>
    <message>
        <source>The certificate of %1 is signed by an authority that is not trusted here</source>
        <translation>%1 的证书由本机不信任的机构签发</translation>
    </message>
    <message>
        <source>A TLS connection to %1 could not be established</source>
        <translation>%1 无法与本程序建立 TLS 连接</translation>
    </message>
    <message>
        <source>The proxy refused the request (status %1)</source>
        <translation>代理拒绝了该请求（状态 %1）</translation>
    </message>
    <message>
        <source>The host of the proxy was not found</source>
        <translation>找不到代理的主机名</translation>
    </message>
    <message>
        <source>The proxy requires a user name and a password, or does not accept them</source>
        <translation>代理要求用户名和密码，或拒绝了所给的用户名和密码</translation>
    </message>
    <message>
        <source>The proxy cannot be reached</source>
        <translation>无法连接代理</translation>
    </message>
    <message>
        <source>The proxy refused the request</source>
        <translation>代理拒绝了该请求</translation>
    </message>
    <message>
        <source>The service responded with %1</source>
        <translation>服务应答 %1</translation>
    </message>
    <message>
        <source>The server in front of the service does not accept bodies of this size (%1); in nginx the limit is client_max_body_size</source>
        <translation>服务前面的服务器拒绝这么大的请求（%1）；nginx 的上限由 client_max_body_size 设定</translation>
    </message>
    <message>
        <source>The server in front of the service cannot reach it (%1)</source>
        <translation>服务前面的服务器无法连接到服务（%1）</translation>
    </message>
    <message>
        <source>The server requires a client certificate (%1)</source>
        <translation>服务器要求客户端证书（%1）</translation>
    </message>
    <message>
        <source>The server requires https at this port (%1)</source>
        <translation>服务器在此端口要求使用 https（%1）</translation>
    </message>
    <message>
        <source>Nothing was sent or received for too long</source>
        <translation>长时间没有收发任何数据</translation>
    </message>
    <message>
        <source>The request was cancelled</source>
        <translation>请求已取消</translation>
    </message>
    <message>
        <source>The address is not a valid address with http or https</source>
        <translation>该地址不是可以请求的 http 或 https 地址</translation>
    </message>
    <message>
        <source>The file could not be read completely</source>
        <translation>文件无法读到末尾</translation>
    </message>
    <message>
        <source>The response is too large for the memory</source>
        <translation>应答太大，内存放不下</translation>
    </message>
    <message>
        <source>The service redirected too many times</source>
        <translation>服务重定向次数过多</translation>
    </message>
</context>
<context>
    <name>RedirectRule</name>
    <message>
        <source>The service redirected to an address that is not encrypted</source>
        <translation>服务重定向到未加密的地址</translation>
    </message>
    <message>
        <source>The service redirected to another server, which must not receive the access token</source>
        <translation>服务重定向到另一台服务器，访问令牌不能发给它</translation>
    </message>
    <message>
        <source>The service redirected a change, which cannot be repeated at another address</source>
        <translation>服务把修改请求重定向到别处，修改不会在那里执行</translation>
    </message>
</context>
<context>
    <name>velldoc</name>
    <message>
        <source>Trust the certificate authorities in this PEM file, too.</source>
        <translation>还信任此 PEM 文件中的证书颁发机构。</translation>
    </message>
    <message>
        <source>The client certificate: a PEM or a PFX file.</source>
        <translation>客户端证书：PEM 或 PFX 文件。</translation>
    </message>
    <message>
        <source>The private key of --cert, if it is not in the same file.</source>
        <translation>--cert 的私钥，当证书文件中没有时给出。</translation>
    </message>
    <message>
        <source>The proxy; &quot;none&quot; connects directly.</source>
        <translation>代理；“none”表示直接连接。</translation>
    </message>
    <message>
        <source>check the address.</source>
        <translation>请检查地址。</translation>
    </message>
    <message>
        <source>check the address, and that the service is running.</source>
        <translation>请检查地址，并确认服务正在运行。</translation>
    </message>
    <message>
        <source>if it is the service of your organization, get the certificate of its authority and pass it with --cacert FILE.</source>
        <translation>如果它属于贵公司，请取得其颁发机构的证书，并用 --cacert 文件 指定。</translation>
    </message>
    <message>
        <source>the administrator must renew it; check the date of this computer, too.</source>
        <translation>须由其管理员更新证书；也请检查本机日期。</translation>
    </message>
    <message>
        <source>use the host name of the certificate.</source>
        <translation>请使用证书所对应的主机名。</translation>
    </message>
    <message>
        <source>pass your certificate with --cert FILE and --key FILE.</source>
        <translation>请用 --cert 文件 和 --key 文件 指定您的证书。</translation>
    </message>
    <message>
        <source>check --cert, --key and VELLDOC_KEY_PASSWORD.</source>
        <translation>请检查 --cert、--key 和 VELLDOC_KEY_PASSWORD。</translation>
    </message>
    <message>
        <source>check whether the address begins with http or https, and the port.</source>
        <translation>请检查地址应以 http 还是 https 开头，并检查端口。</translation>
    </message>
    <message>
        <source>check --proxy and the variable https_proxy; &quot;--proxy none&quot; connects directly.</source>
        <translation>请检查 --proxy 和环境变量 https_proxy；“--proxy none”表示直接连接。</translation>
    </message>
    <message>
        <source>pass them as in --proxy http://USER:PASSWORD@HOST:PORT.</source>
        <translation>请这样指定：--proxy http://用户:密码@主机:端口。</translation>
    </message>
    <message>
        <source>ask the administrator of the proxy to allow requests to the service.</source>
        <translation>请让代理的管理者放行到该服务的请求。</translation>
    </message>
    <message>
        <source>ask the administrator of the server for a higher limit.</source>
        <translation>请让服务器的管理者提高上限。</translation>
    </message>
    <message>
        <source>velldoc: the documents of a project, from the command line</source>
        <translation>velldoc：在命令行中使用项目文档</translation>
    </message>
    <message>
        <source>velldoc [OPTIONS] COMMAND [ARGUMENTS]</source>
        <translation>velldoc [选项] 命令 [参数]</translation>
    </message>
    <message>
        <source>Options of every command</source>
        <translation>所有命令的选项</translation>
    </message>
    <message>
        <source>&quot;velldoc help COMMAND&quot; shows the options and examples of a command. A path consists of names from the top level (/Drawings/plan.dwg) or is an identifier (id:...); write -- before names that begin with a dash.</source>
        <translation>“velldoc help 命令”有更多说明和示例。路径是从顶层开始的名称（/图纸/平面.dwg），或标识（id:...）；以短横线开头的名称前请加 --。</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>示例</translation>
    </message>
    <message>
        <source>The service at %1 cannot be reached (%2)</source>
        <translation>无法连接服务 %1（%2）</translation>
    </message>
    <message>
        <source>check the address and the network, then try again.</source>
        <translation>请检查地址和网络，然后重试。</translation>
    </message>
    <message>
        <source>run &quot;velldoc login&quot; or pass --token.</source>
        <translation>请运行“velldoc login”或使用 --token。</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Changed</source>
        <translation>修改时间</translation>
    </message>
    <message>
        <source>By</source>
        <translation>修改人</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>%1 is a file, not a folder: name a folder.</source>
        <translation>%1 是文件，不是文件夹：请指定一个文件夹。</translation>
    </message>
    <message>
        <source>%2 entries have the name %1: choose one of %3.</source>
        <translation>有 %2 项名为 %1：请指明是哪一项，%3。</translation>
    </message>
    <message>
        <source>The output could not be written.</source>
        <translation>输出无法写入。</translation>
    </message>
    <message>
        <source>There is no command &quot;%1&quot;: see &quot;velldoc help&quot;.</source>
        <translation>没有命令“%1”：请看“velldoc help”。</translation>
    </message>
    <message>
        <source>Interrupted.</source>
        <translation>已中断。</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>剩余 %1</translation>
    </message>
    <message>
        <source>%1/s</source>
        <translation>%1/秒</translation>
    </message>
    <message>
        <source>There are too many arguments: &quot;%1&quot;.</source>
        <translation>命令行多了“%1”。</translation>
    </message>
    <message>
        <source>--%1 takes a whole number, not &quot;%2&quot;.</source>
        <translation>--%1 需要整数，而不是“%2”。</translation>
    </message>
    <message>
        <source>This velldoc was built without a service: pass the address of one with --url, for example of one started with &quot;vell-service --data DIR&quot;.</source>
        <translation>此 velldoc 不含自带的服务：请用 --url 指定服务，例如用“vell-service --data 目录”启动的服务。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an address: write it like 127.0.0.1:8080.</source>
        <translation>“%1”不是地址：请写成 127.0.0.1:8080 的形式。</translation>
    </message>
    <message>
        <source>Another velldoc is using %1: try again when it has finished, or share the folder with &quot;velldoc serve&quot;.</source>
        <translation>另一个 velldoc 正在使用 %1：请等它结束后重试，或用“velldoc serve”共享该文件夹。</translation>
    </message>
    <message>
        <source>The base address of the service.</source>
        <translation>服务的基地址。</translation>
    </message>
    <message>
        <source>The project; by default &quot;default&quot;.</source>
        <translation>项目；未设置时为“default”。</translation>
    </message>
    <message>
        <source>The access token.</source>
        <translation>访问令牌。</translation>
    </message>
    <message>
        <source>Print one JSON document.</source>
        <translation>输出一个 JSON 文档。</translation>
    </message>
    <message>
        <source>Show the help of the command.</source>
        <translation>说明此命令。</translation>
    </message>
    <message>
        <source>The file %1 cannot be written.</source>
        <translation>文件 %1 无法写入。</translation>
    </message>
    <message>
        <source>%1.</source>
        <translation>%1。</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>%1: %2 Trying again.</source>
        <translation>%1：%2 正在重试。</translation>
    </message>
    <message>
        <source>Checking %1</source>
        <translation>正在校验 %1</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n file(s)</source>
        <translation>
            <numerusform>%1 / %n 个文件</numerusform>
        </translation>
    </message>
    <message>
        <source>it is a link to a folder</source>
        <translation>它是指向文件夹的链接</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>无法读取</translation>
    </message>
    <message>
        <source>%1 is a file, so the folder %2 cannot be stored there.</source>
        <translation>%1 是文件，因此文件夹 %2 无法存到那里。</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>它不是普通文件</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>它不存在</translation>
    </message>
    <message>
        <source>The content cannot be written: %1.</source>
        <translation>内容无法写入：%1。</translation>
    </message>
    <message>
        <source>%1 is a folder and cannot be replaced by a file: choose another name.</source>
        <translation>%1 是文件夹，不能用文件替换：请换一个名称。</translation>
    </message>
    <message>
        <source>%1 already exists.</source>
        <translation>%1 已存在。</translation>
    </message>
    <message>
        <source>  r  replace it: store the file as a new version</source>
        <translation>  r  替换：该文件成为它的新版本</translation>
    </message>
    <message>
        <source>  n  keep both: store the file as %1</source>
        <translation>  n  保留它，把该文件存为 %1</translation>
    </message>
    <message>
        <source>  s  skip the file</source>
        <translation>  s  跳过该文件</translation>
    </message>
    <message>
        <source>A capital letter applies to all following files, too: </source>
        <translation>大写字母对之后的所有文件同样有效：</translation>
    </message>
    <message>
        <source>%1 is a folder: pass -r to download it with all its contents.</source>
        <translation>%1 是文件夹：请用 -r 下载其中全部内容。</translation>
    </message>
    <message>
        <source>There is no local folder %1.</source>
        <translation>没有本地文件夹 %1。</translation>
    </message>
    <message>
        <source>%1 already exists: pass --force to replace it, or --no-clobber to skip it.</source>
        <translation>%1 已存在：请用 --force 替换，或用 --no-clobber 跳过。</translation>
    </message>
    <message>
        <source>--reverse needs --sort.</source>
        <translation>--reverse 需与 --sort 一起使用。</translation>
    </message>
    <message>
        <source>%1 is empty.</source>
        <translation>%1 是空的。</translation>
    </message>
    <message>
        <source>%1 to %2 of %3.</source>
        <translation>第 %1 至 %2 项，共 %3 项。</translation>
    </message>
    <message>
        <source>list folders</source>
        <translation>列出文件夹内容</translation>
    </message>
    <message>
        <source>Print a table with size, time and user of the last change.</source>
        <translation>以表格显示大小、时间和修改人。</translation>
    </message>
    <message>
        <source>Include subfolders.</source>
        <translation>包括下级文件夹。</translation>
    </message>
    <message>
        <source>Sort by name, size, created, updated or order.</source>
        <translation>按 name、size、created、updated 或 order 排序。</translation>
    </message>
    <message>
        <source>Sort in reverse order.</source>
        <translation>反向排序。</translation>
    </message>
    <message>
        <source>List at most this number of entries of each folder.</source>
        <translation>每个文件夹最多这么多项。</translation>
    </message>
    <message>
        <source>Skip this number of entries of each folder.</source>
        <translation>先略过这么多项。</translation>
    </message>
    <message>
        <source>a folder with sizes and times</source>
        <translation>带大小和时间的文件夹列表</translation>
    </message>
    <message>
        <source>its ten largest files</source>
        <translation>其中最大的十个文件</translation>
    </message>
    <message numerus="yes">
        <source>%1 has %n version(s), so there is no version %2.</source>
        <translation>
            <numerusform>%1 有 %n 个版本，因此没有版本 %2。</numerusform>
        </translation>
    </message>
    <message>
        <source>The content and --json cannot both be written to the standard output.</source>
        <translation>标准输出只能是文件内容或 --json。</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) downloaded, %1.</source>
        <translation>
            <numerusform>已下载 %n 个文件，%1。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) skipped.</source>
        <translation>
            <numerusform>已跳过 %n 个文件。</numerusform>
        </translation>
    </message>
    <message>
        <source>Name only one file.</source>
        <translation>请只指定一个文件。</translation>
    </message>
    <message>
        <source>download files and folders</source>
        <translation>下载文件和文件夹</translation>
    </message>
    <message>
        <source>Include folders with all their contents.</source>
        <translation>包括文件夹及其全部内容。</translation>
    </message>
    <message>
        <source>Replace existing local files.</source>
        <translation>替换已存在的本地文件。</translation>
    </message>
    <message>
        <source>Skip existing local files.</source>
        <translation>跳过已存在的本地文件。</translation>
    </message>
    <message>
        <source>Version N of the file; 1 is the oldest.</source>
        <translation>文件的第 N 个版本；1 为最早。</translation>
    </message>
    <message>
        <source>into the current folder</source>
        <translation>下载到当前文件夹</translation>
    </message>
    <message>
        <source>a folder with all its contents</source>
        <translation>文件夹及其全部内容</translation>
    </message>
    <message>
        <source>an older version</source>
        <translation>较早的版本</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>no</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>Identifier</source>
        <translation>标识</translation>
    </message>
    <message>
        <source>%1 (%2 bytes)</source>
        <translation>%1（%2 字节）</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>分类</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>创建时间</translation>
    </message>
    <message>
        <source>Created by</source>
        <translation>创建人</translation>
    </message>
    <message>
        <source>Changed by</source>
        <translation>修改人</translation>
    </message>
    <message>
        <source>Favourite</source>
        <translation>收藏</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>You may</source>
        <translation>您的权限</translation>
    </message>
    <message>
        <source>The top level is not a document: name an entry in it.</source>
        <translation>顶层不是文档：请指定其中的一项。</translation>
    </message>
    <message>
        <source>print all fields of a document</source>
        <translation>显示文档的全部信息</translation>
    </message>
    <message>
        <source>Prints the fields of each document or folder PATH.</source>
        <translation>显示服务所知的每个文档或文件夹 PATH 的信息。</translation>
    </message>
    <message>
        <source>for a script: identifier, size, dates, rights</source>
        <translation>供脚本使用：标识、大小、日期、权限</translation>
    </message>
    <message>
        <source>There is no folder %1: create it with &quot;velldoc mkdir -p&quot;.</source>
        <translation>没有文件夹 %1：请用“velldoc mkdir -p”建立。</translation>
    </message>
    <message>
        <source>%1 is stored as %2.</source>
        <translation>%1 已存为 %2。</translation>
    </message>
    <message>
        <source>%1 was skipped: %2.</source>
        <translation>%1 未包括在内：%2。</translation>
    </message>
    <message>
        <source>%1 was not stored: %2</source>
        <translation>%1 未能存储：%2</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) stored, %1.</source>
        <translation>
            <numerusform>已存储 %n 个文件，%1。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n file(s) have been stored.</source>
        <translation>
            <numerusform>%n 个文件中已存储 %1 个。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be stored.</source>
        <translation>
            <numerusform>%n 个文件未能存储。</numerusform>
        </translation>
    </message>
    <message>
        <source>store files and folders</source>
        <translation>上传文件和文件夹</translation>
    </message>
    <message>
        <source>Store a new version if the file already exists; the same as --on-conflict replace.</source>
        <translation>已存在的文件得到新版本；等同 --on-conflict replace。</translation>
    </message>
    <message>
        <source>If a name is already taken: ask (on a terminal), replace, rename, skip or cancel.</source>
        <translation>名称已被占用时：ask（在终端上）、replace、rename、skip 或 cancel。</translation>
    </message>
    <message>
        <source>two files into a folder</source>
        <translation>把两个文件存入文件夹</translation>
    </message>
    <message>
        <source>a new version of a file</source>
        <translation>文件的新版本</translation>
    </message>
    <message>
        <source>%1 is the top level: add the name of a folder.</source>
        <translation>%1 是顶层：请加上文件夹名称。</translation>
    </message>
    <message>
        <source>%1 already exists: choose another name, or pass -p to accept it.</source>
        <translation>%1 已存在：请换一个名称；若可直接使用它，请加 -p。</translation>
    </message>
    <message>
        <source>create folders</source>
        <translation>建立文件夹</translation>
    </message>
    <message>
        <source>Creates each folder PATH in an existing folder.</source>
        <translation>在已存在的文件夹中建立每个文件夹 PATH。</translation>
    </message>
    <message>
        <source>Create missing parent folders, too; accept existing folders.</source>
        <translation>同时建立缺少的上级文件夹；已存在的文件夹可直接使用。</translation>
    </message>
    <message>
        <source>create both folders if they do not exist</source>
        <translation>建立这两个文件夹（如果缺少）</translation>
    </message>
    <message>
        <source>There is no command &quot;%1&quot;.</source>
        <translation>没有命令“%1”。</translation>
    </message>
    <message>
        <source>show the help of velldoc or of a command</source>
        <translation>说明程序或命令</translation>
    </message>
    <message>
        <source>Shows the help of a command with its options and examples, or lists all commands.</source>
        <translation>说明一个命令及其选项和示例；未指定时列出全部命令。</translation>
    </message>
    <message>
        <source>everything about uploads</source>
        <translation>关于上传的全部说明</translation>
    </message>
    <message>
        <source>That folder already has an entry &quot;%1&quot;: choose another name.</source>
        <translation>该文件夹中已有“%1”：请换一个名称。</translation>
    </message>
    <message>
        <source>The service did not confirm the new name of %1.</source>
        <translation>服务没有确认已重命名 %1。</translation>
    </message>
    <message>
        <source>%2 already has an entry &quot;%1&quot;: rename one of them first.</source>
        <translation>%2 中已有“%1”：请先重命名其中之一。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not one of list, add and remove.</source>
        <translation>“%1”不是 list、add 或 remove。</translation>
    </message>
    <message>
        <source>No document is marked.</source>
        <translation>没有已标记的文档。</translation>
    </message>
    <message>
        <source>[y/N] </source>
        <translation>[y/N] </translation>
    </message>
    <message>
        <source>y</source>
        <comment>the key for yes</comment>
        <translation>y</translation>
    </message>
    <message>
        <source>0 B or more than 2 GiB</source>
        <translation>0 B 或超过 2 GiB</translation>
    </message>
    <message>
        <source>%1 is a folder; folders have no versions.</source>
        <translation>%1 是文件夹，没有版本。</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Stored</source>
        <translation>存储时间</translation>
    </message>
    <message>
        <source>list the versions of a file</source>
        <translation>列出文件的版本</translation>
    </message>
    <message>
        <source>Lists the versions of the file PATH, newest first. &quot;velldoc get --version N&quot; downloads one.</source>
        <translation>列出文件 PATH 的版本，最新的在前。“velldoc get --version N”可下载其中一个。</translation>
    </message>
    <message>
        <source>the authors and times of all versions</source>
        <translation>谁在何时存了什么</translation>
    </message>
    <message>
        <source>Access token (not shown while you type; empty for a service without users): </source>
        <translation>访问令牌（不显示；服务没有用户时留空）：</translation>
    </message>
    <message>
        <source>The address of the service is missing: velldoc login https://documents.example.com/.</source>
        <translation>请指明服务：velldoc login https://documents.example.com/。</translation>
    </message>
    <message>
        <source>velldoc now uses %1, project &quot;%2&quot;, as %3.</source>
        <translation>velldoc 现以 %3 的身份使用 %1 上的项目“%2”。</translation>
    </message>
    <message>
        <source>an unknown user</source>
        <translation>匿名用户</translation>
    </message>
    <message>
        <source>store a service, a project and an access token</source>
        <translation>记住服务、项目和访问令牌</translation>
    </message>
    <message>
        <source>all later commands use it</source>
        <translation>之后的命令都使用该服务</translation>
    </message>
    <message>
        <source>your favourites</source>
        <translation>您的收藏</translation>
    </message>
    <message>
        <source>Lists your favourites, adds or removes documents, or checks whether a document is a favourite.</source>
        <translation>列出您的收藏、收藏文档、取消收藏，或说明某项是否已收藏。</translation>
    </message>
    <message>
        <source>a new favourite</source>
        <translation>新的收藏</translation>
    </message>
    <message>
        <source>The top level has no name.</source>
        <translation>顶层没有名称。</translation>
    </message>
    <message>
        <source>rename a document or a folder</source>
        <translation>重命名文档或文件夹</translation>
    </message>
    <message>
        <source>Renames the document or folder PATH to NAME, in the same folder.</source>
        <translation>把文档或文件夹 PATH 在原文件夹中改名为 NAME。</translation>
    </message>
    <message>
        <source>Serving %1; press Ctrl-C to stop.</source>
        <translation>正在提供 %1；按 Ctrl-C 结束。</translation>
    </message>
    <message>
        <source>run a service for others</source>
        <translation>为其他程序运行服务</translation>
    </message>
    <message>
        <source>Runs a service for the documents that velldoc stores on this computer until Ctrl-C, and prints the address for --url. Other computers can connect if the service has users; &quot;vell-service user --help&quot; explains how to add them.</source>
        <translation>提供 velldoc 保存在本机的文档，直到按 Ctrl-C，并输出可用于 --url 的地址。服务有了用户之后才对其他机器开放；“vell-service user --help”说明如何添加用户。</translation>
    </message>
    <message>
        <source>The address to listen on; by default a free port of this computer.</source>
        <translation>监听地址；未设置时为本机任一空闲端口。</translation>
    </message>
    <message>
        <source>The data folder; by default your own.</source>
        <translation>数据文件夹；未设置时为您自己的。</translation>
    </message>
    <message>
        <source>for other programs on this computer</source>
        <translation>供本机的其他程序使用</translation>
    </message>
    <message>
        <source>download it</source>
        <translation>下载内容</translation>
    </message>
    <message>
        <source>upload</source>
        <translation>在其中存储</translation>
    </message>
    <message>
        <source>change it</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>delete it</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>change what you have created</source>
        <translation>修改自己建立的</translation>
    </message>
    <message>
        <source>delete what you have created</source>
        <translation>删除自己建立的</translation>
    </message>
    <message>
        <source>You may not do that (%1).</source>
        <translation>您没有此权限（%1）。</translation>
    </message>
    <message>
        <source>There is no right called &quot;%1&quot;.</source>
        <translation>没有名为“%1”的权限。</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>权限</translation>
    </message>
    <message>
        <source>Granted</source>
        <translation>是否授予</translation>
    </message>
    <message>
        <source>Meaning</source>
        <translation>含义</translation>
    </message>
    <message>
        <source>show your rights</source>
        <translation>查询您的权限</translation>
    </message>
    <message>
        <source>Shows your rights on PATH; / is the whole project. With the name of a right, the exit code is 0 if you have it, otherwise 4.</source>
        <translation>查询您对 PATH 的权限；/ 表示整个项目。指定一种权限时，退出码即答案：0 为是，4 为否。</translation>
    </message>
    <message>
        <source>store a file only where that is allowed</source>
        <translation>仅在允许处存储文件</translation>
    </message>
    <message>
        <source>The recycle bin is empty.</source>
        <translation>回收站是空的。</translation>
    </message>
    <message>
        <source>There is no %1 in the recycle bin.</source>
        <translation>回收站中没有 %1。</translation>
    </message>
    <message>
        <source>Several entries of the recycle bin have the name %1: choose one of %2.</source>
        <translation>回收站中有多项名为 %1：请指明是哪一项，%2。</translation>
    </message>
    <message>
        <source>Name the documents to be restored, or pass --all.</source>
        <translation>请指明要还原的内容，或使用 --all。</translation>
    </message>
    <message>
        <source>%1 has been restored, but its folder has another entry with that name: rename it with &quot;velldoc rename id:%2 NAME&quot;.</source>
        <translation>%1 已还原，但该处有同名项：请用“velldoc rename id:%2 新名称”重命名。</translation>
    </message>
    <message numerus="yes">
        <source>%n document(s) restored.</source>
        <translation>
            <numerusform>已还原 %n 项。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n document(s) permanently?</source>
        <translation>
            <numerusform>永久删除 %n 项？</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing was deleted.</source>
        <translation>没有删除任何内容。</translation>
    </message>
    <message numerus="yes">
        <source>%n document(s) deleted permanently.</source>
        <translation>
            <numerusform>已永久删除 %n 项。</numerusform>
        </translation>
    </message>
    <message>
        <source>list or empty the recycle bin, or restore documents</source>
        <translation>查看、还原或清空回收站</translation>
    </message>
    <message>
        <source>Restore everything.</source>
        <translation>还原全部。</translation>
    </message>
    <message>
        <source>restore a document</source>
        <translation>还原文档</translation>
    </message>
    <message>
        <source>Use only one of --days, --until and --forever.</source>
        <translation>请只用 --days、--until、--forever 之一。</translation>
    </message>
    <message>
        <source>--until takes a date like 2026-05-31, not &quot;%1&quot;.</source>
        <translation>--until 需要 2026-05-31 这样的日期，而不是“%1”。</translation>
    </message>
    <message>
        <source>The date for the share is in the past.</source>
        <translation>该分享已经过期。</translation>
    </message>
    <message>
        <source>Name documents or folders, not the top level.</source>
        <translation>请指定文档或文件夹，而不是顶层。</translation>
    </message>
    <message>
        <source>The service created the share, but did not return its code.</source>
        <translation>服务建立了分享，但没有给出分享码。</translation>
    </message>
    <message>
        <source>Everybody who has this address can see it until %1.</source>
        <translation>持有此地址者可查看至 %1。</translation>
    </message>
    <message>
        <source>Everybody who has this address can see it; it does not expire.</source>
        <translation>持有此地址者可永久查看。</translation>
    </message>
    <message>
        <source>share documents with others</source>
        <translation>为他人生成查看文档的地址</translation>
    </message>
    <message>
        <source>Let the share expire after N days.</source>
        <translation>N 天后结束。</translation>
    </message>
    <message>
        <source>Let the share expire at the end of this day, such as 2026-05-31.</source>
        <translation>在该日结束时终止，如 2026-05-31。</translation>
    </message>
    <message>
        <source>Create a share that does not expire.</source>
        <translation>永不结束。</translation>
    </message>
    <message>
        <source>Names only; contents cannot be fetched.</source>
        <translation>仅名称；不能下载内容。</translation>
    </message>
    <message>
        <source>a folder for three days</source>
        <translation>分享文件夹三天</translation>
    </message>
    <message>
        <source>The top level has no password.</source>
        <translation>顶层没有密码。</translation>
    </message>
    <message>
        <source>%1 has no password.</source>
        <translation>%1 没有密码。</translation>
    </message>
    <message>
        <source>show the password of a document</source>
        <translation>显示文档的密码</translation>
    </message>
    <message>
        <source>Prints the access password of the document PATH.</source>
        <translation>输出打开文档 PATH 的密码。</translation>
    </message>
    <message>
        <source>the password of the offer</source>
        <translation>打开报价所需的密码</translation>
    </message>
    <message>
        <source>The top level has no position.</source>
        <translation>顶层不能参与排序。</translation>
    </message>
    <message>
        <source>All entries must be in the same folder.</source>
        <translation>排序只针对同一文件夹中的各项。</translation>
    </message>
    <message>
        <source>set the order of the entries of a folder</source>
        <translation>调整文件夹中各项的顺序</translation>
    </message>
    <message>
        <source>Moves the entries PATH of a folder to its start, in this order; the others follow in their present order. Lists still show folders before files.</source>
        <translation>把同一文件夹的各项 PATH 按此顺序排在最前；其余保持原样。列表仍然先显示文件夹。</translation>
    </message>
    <message>
        <source>Sort a whole folder by name, with numbers by their value.</source>
        <translation>按名称排列整个文件夹，数字按数值。</translation>
    </message>
    <message>
        <source>these two first</source>
        <translation>这两项排在最前</translation>
    </message>
    <message>
        <source>Level 2 before Level 10</source>
        <translation>“2 层”排在“10 层”之前</translation>
    </message>
    <message>
        <source>the documents that you use often</source>
        <translation>您的常用文档</translation>
    </message>
    <message>
        <source>Lists the documents that you have marked as frequently used, or adds or removes these marks.</source>
        <translation>列出您标记为常用的文档、标记或取消标记。</translation>
    </message>
    <message>
        <source>a document for the list</source>
        <translation>加入列表的文档</translation>
    </message>
    <message>
        <source>The top level itself cannot be moved.</source>
        <translation>顶层本身不能移动。</translation>
    </message>
    <message>
        <source>Two of them have the name &quot;%1&quot;.</source>
        <translation>其中有两项都名为“%1”。</translation>
    </message>
    <message>
        <source>%1 already exists: choose another name.</source>
        <translation>%1 已存在：请换一个名称。</translation>
    </message>
    <message>
        <source>move documents and folders</source>
        <translation>移动文档和文件夹</translation>
    </message>
    <message>
        <source>Moves each SOURCE into the folder TARGET, or a single SOURCE to the path TARGET.</source>
        <translation>把每个 SOURCE 移入文件夹 TARGET，或把单个移到位置和名称 TARGET。</translation>
    </message>
    <message>
        <source>two documents into a folder</source>
        <translation>把两个文档移入文件夹</translation>
    </message>
    <message>
        <source>to another folder with another name</source>
        <translation>移到另一文件夹并改名</translation>
    </message>
    <message>
        <source>The service does not report who you are, so it cannot list your files.</source>
        <translation>服务没有说明您是谁，因此无法列出您存储的文件。</translation>
    </message>
    <message>
        <source>You have stored no files here.</source>
        <translation>您在此没有存储文件。</translation>
    </message>
    <message>
        <source>list the files that you stored or used last</source>
        <translation>您最近存储或使用的文件</translation>
    </message>
    <message>
        <source>Lists the 50 files that you stored last. &quot;list&quot; shows the files marked as recently used; &quot;add&quot; and &quot;remove&quot; change these marks.</source>
        <translation>列出您最近存储的 50 个文件。“list”显示标记为最近使用的；“add”和“remove”修改这些标记。</translation>
    </message>
    <message>
        <source>The category.</source>
        <translation>服务的分类词。</translation>
    </message>
    <message>
        <source>your last files with their times</source>
        <translation>您最近的文件及其时间</translation>
    </message>
    <message numerus="yes">
        <source>%n folder(s)</source>
        <translation>
            <numerusform>%n 个文件夹</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n 个文件</numerusform>
        </translation>
    </message>
    <message>
        <source>print a folder as a tree</source>
        <translation>以树形显示文件夹</translation>
    </message>
    <message>
        <source>Prints the folder PATH, or the whole project, as a tree.</source>
        <translation>以树形显示文件夹 PATH，未指定时显示整个项目。</translation>
    </message>
    <message>
        <source>Print the sizes after the names of files.</source>
        <translation>在文件名后显示大小。</translation>
    </message>
    <message>
        <source>List only folders.</source>
        <translation>仅文件夹。</translation>
    </message>
    <message>
        <source>the upper two levels of folders</source>
        <translation>最上两层文件夹</translation>
    </message>
    <message>
        <source>The top level itself cannot be deleted.</source>
        <translation>顶层本身不能删除。</translation>
    </message>
    <message>
        <source>%1 is a folder: pass -r to delete it with all its contents.</source>
        <translation>%1 是文件夹：请用 -r 连同其中内容一起删除。</translation>
    </message>
    <message numerus="yes">
        <source>%n document(s) moved to the recycle bin; &quot;velldoc trash&quot; restores them.</source>
        <translation>
            <numerusform>已把 %n 项移入回收站；可用“velldoc trash”还原。</numerusform>
        </translation>
    </message>
    <message>
        <source>move documents to the recycle bin</source>
        <translation>移入回收站</translation>
    </message>
    <message>
        <source>Moves each document PATH into the recycle bin; with -r also folders with all their contents.</source>
        <translation>把每个文档 PATH 移入回收站；加 -r 时包括文件夹及其全部内容。</translation>
    </message>
    <message>
        <source>The stored service and access token have been removed.</source>
        <translation>已忘记服务和访问令牌。</translation>
    </message>
    <message>
        <source>There was no stored login.</source>
        <translation>没有可忘记的内容。</translation>
    </message>
    <message>
        <source>remove a stored login</source>
        <translation>忘记 login 所记住的内容</translation>
    </message>
    <message>
        <source>Removes the stored service, project and access token of &quot;velldoc login&quot;.</source>
        <translation>删除“velldoc login”记住的服务、项目和访问令牌。</translation>
    </message>
    <message>
        <source>--%1 takes a date like 2026-05-31 or a time ago like 12h, 3d or 2w, not &quot;%2&quot;.</source>
        <translation>--%1 需要 2026-05-31 这样的日期，或 12h、3d、2w 这样的时间跨度，而不是“%2”。</translation>
    </message>
    <message>
        <source>--%1 takes one of %2, not &quot;%3&quot;.</source>
        <translation>--%1 可取 %2，而不是“%3”。</translation>
    </message>
    <message>
        <source>Nothing was found.</source>
        <translation>没有找到。</translation>
    </message>
    <message>
        <source>search by name, time, user and kind</source>
        <translation>按名称、时间、用户和类型查找</translation>
    </message>
    <message>
        <source>Use PATTERN as a regular expression that matches a part of the name.</source>
        <translation>PATTERN 是匹配名称一部分的正则表达式。</translation>
    </message>
    <message>
        <source>Find documents changed since 2026-05-31, or in the last 12h, 3d or 2w.</source>
        <translation>此后修改：2026-05-31，或 12h、3d、2w 之前。</translation>
    </message>
    <message>
        <source>Find documents changed until the end of this day.</source>
        <translation>修改时间不晚于该日结束。</translation>
    </message>
    <message>
        <source>file or dir.</source>
        <translation>file 或 dir。</translation>
    </message>
    <message>
        <source>image, office, dwg, video or other.</source>
        <translation>image、office、dwg、video 或 other。</translation>
    </message>
    <message>
        <source>every drawing below a folder</source>
        <translation>文件夹之下的全部图纸</translation>
    </message>
    <message>
        <source>pictures of the last three days</source>
        <translation>最近三天的图片</translation>
    </message>
    <message>
        <source>print completions, for shells</source>
        <translation>供 shell 补全使用</translation>
    </message>
    <message>
        <source>Prints the completions of the last WORD of a command line, one per line.</source>
        <translation>逐行输出命令行最后一个词可补全成的内容。</translation>
    </message>
    <message>
        <source>The top level has no remark.</source>
        <translation>顶层没有备注。</translation>
    </message>
    <message>
        <source>read or write a remark</source>
        <translation>查看或填写备注</translation>
    </message>
    <message>
        <source>Prints the remark of the document PATH, or sets it to TEXT; an empty TEXT removes it.</source>
        <translation>输出文档 PATH 的备注，或改为 TEXT；空的 TEXT 会删除备注。</translation>
    </message>
    <message>
        <source>Use the remark of version N; 1 is the oldest.</source>
        <translation>第 N 个版本的备注；1 为最早。</translation>
    </message>
    <message>
        <source>the remark of one version</source>
        <translation>某个版本的备注</translation>
    </message>
    <message>
        <source>Suffixes</source>
        <translation>后缀</translation>
    </message>
    <message>
        <source>list the file types and their suffixes</source>
        <translation>文件类型及其后缀</translation>
    </message>
    <message>
        <source>Lists the file types with their suffixes, or prints the type of each file NAME.</source>
        <translation>列出文件类型及其后缀，或按后缀说明每个文件 NAME 的类型。</translation>
    </message>
    <message>
        <source>the type of a drawing</source>
        <translation>图纸属于哪种类型</translation>
    </message>
    <message>
        <source>Entity</source>
        <translation>实体</translation>
    </message>
    <message>
        <source>%1 has no links.</source>
        <translation>%1 没有关联。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is neither add nor remove.</source>
        <translation>“%1”不是 add 或 remove。</translation>
    </message>
    <message>
        <source>%1 has no link to %2 %3.</source>
        <translation>%1 没有关联到 %2 %3。</translation>
    </message>
    <message>
        <source>No document is linked to %1.</source>
        <translation>没有文档关联到 %1。</translation>
    </message>
    <message>
        <source>The top level has no links.</source>
        <translation>顶层没有关联。</translation>
    </message>
    <message>
        <source>list or change the links of a document</source>
        <translation>文档的关联</translation>
    </message>
    <message>
        <source>Lists the links of the document PATH to entities, adds or removes links, or lists the documents that are linked to an entity.</source>
        <translation>显示文档 PATH 关联的实体、添加或删除关联，或列出关联到某实体的文档。</translation>
    </message>
    <message>
        <source>List the documents that are linked to this entity.</source>
        <translation>关联到此实体的文档。</translation>
    </message>
    <message>
        <source>link a drawing to a room</source>
        <translation>把图纸关联到房间</translation>
    </message>
    <message>
        <source>Append this to the address that &quot;velldoc serve&quot; prints; the share is available while it runs.</source>
        <translation>完整地址是“velldoc serve”输出的地址加上此内容；在其运行期间有效。</translation>
    </message>
    <message>
        <source>%1 already exists, so no file was sent: pass --update for a new version, or --on-conflict rename or skip.</source>
        <translation>%1 已存在，因此没有发送任何文件：请用 --update 存为新版本，或用 --on-conflict rename 或 skip。</translation>
    </message>
    <message>
        <source>  c  cancel; no file is sent</source>
        <translation>  c  取消；不发送任何文件</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n file(s) have been downloaded.</source>
        <translation>
            <numerusform>%n 个文件中已下载 %1 个。</numerusform>
        </translation>
    </message>
    <message>
        <source>ask an owner of the project for the right.</source>
        <translation>请向项目的所有者申请权限。</translation>
    </message>
    <message>
        <source>try again later.</source>
        <translation>请稍后重试。</translation>
    </message>
    <message>
        <source>There is no %1 in the project: &quot;velldoc ls %2&quot; lists the existing entries.</source>
        <translation>项目中没有 %1：用“velldoc ls %2”查看已有的内容。</translation>
    </message>
    <message>
        <source>There is no document id:%1: &quot;velldoc info PATH&quot; prints identifiers.</source>
        <translation>没有文档 id:%1：用“velldoc info PATH”查看标识。</translation>
    </message>
    <message>
        <source>An option has a value, but does not take one.</source>
        <translation>有一个不带值的选项被赋了值。</translation>
    </message>
    <message>
        <source>There is no option %1; write -- before names that begin with a dash.</source>
        <translation>没有选项 %1；以短横线开头的名称请放在 -- 之后。</translation>
    </message>
    <message>
        <source>The option %1 needs a value.</source>
        <translation>选项 %1 需要一个值。</translation>
    </message>
    <message>
        <source>See &quot;%1&quot;.</source>
        <translation>请看“%1”。</translation>
    </message>
    <message>
        <source>No file was sent; the same command starts again.</source>
        <translation>没有发送任何文件；同一命令会重新开始。</translation>
    </message>
    <message>
        <source>There is no local file %1: check its name and its folder.</source>
        <translation>没有本地文件 %1：请检查其名称和所在文件夹。</translation>
    </message>
    <message>
        <source>Find documents that were last changed by the user with this identifier, or by you if it is your name; may be repeated.</source>
        <translation>最后由此标识的用户修改，或用您的名称表示您自己；可重复使用。</translation>
    </message>
    <message>
        <source>it may have been deleted; &quot;velldoc find NAME&quot; looks for it.</source>
        <translation>它可能已被删除；用“velldoc find NAME”查找。</translation>
    </message>
    <message>
        <source>It is still in the same folder, but its name is &quot;%1&quot; now.</source>
        <translation>它仍在原处，但现在的名称是“%1”。</translation>
    </message>
    <message>
        <source>Expires</source>
        <translation>截止</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>可下载</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>文档</translation>
    </message>
    <message>
        <source>never</source>
        <translation>永不</translation>
    </message>
    <message>
        <source>There are no shares.</source>
        <translation>没有分享任何内容。</translation>
    </message>
    <message numerus="yes">
        <source>%n share(s) ended.</source>
        <translation>
            <numerusform>已结束 %n 个分享。</numerusform>
        </translation>
    </message>
    <message>
        <source>Creates a share of the documents and folders PATH and prints its address. Everybody who has the address can see them. It is shown only once: the service does not store it. By default the share expires after seven days. --list lists the shares, --revoke ends one.</source>
        <translation>输出一个地址，持有者可查看文档和文件夹 PATH。地址只显示一次：服务不保留副本。不带选项时有效期为七天。--list 显示已有的分享，--revoke 结束一个分享。</translation>
    </message>
    <message>
        <source>List your shares, and those of others if you may edit their documents.</source>
        <translation>列出您的分享；如果您可以编辑他人的文档，也列出他人的分享。</translation>
    </message>
    <message>
        <source>End the share with this identifier; may be repeated.</source>
        <translation>结束该标识符的分享；可重复使用。</translation>
    </message>
    <message>
        <source>list the shares</source>
        <translation>目前分享的内容</translation>
    </message>
    <message>
        <source>An entry with this name has been created meanwhile: run the same command again.</source>
        <translation>其间出现了同名的内容：请重新运行同一命令。</translation>
    </message>
    <message>
        <source>the name is not valid for a local file: download it separately, with another name</source>
        <translation>本地文件不能使用此名称：请单独以其他名称获取</translation>
    </message>
    <message>
        <source>its name is not valid UTF-8</source>
        <translation>其名称不是 UTF-8 文本</translation>
    </message>
    <message>
        <source>the folder cannot be created</source>
        <translation>无法创建该文件夹</translation>
    </message>
    <message>
        <source>there are several documents with this name: download them one by one, by their identifiers</source>
        <translation>有多个同名文档：请按标识逐个获取</translation>
    </message>
    <message>
        <source>it is a local folder</source>
        <translation>它是本地文件夹</translation>
    </message>
    <message>
        <source>it is a broken link</source>
        <translation>它是一个链接，但所指的内容不存在</translation>
    </message>
    <message>
        <source>%1 was not downloaded: %2</source>
        <translation>未获取 %1：%2</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be downloaded.</source>
        <translation>
            <numerusform>%n 个文件未能获取。</numerusform>
        </translation>
    </message>
    <message>
        <source>Did you mean %1?</source>
        <translation>您是否想输入 %1？</translation>
    </message>
    <message>
        <source>Nothing was changed: this was a dry run.</source>
        <translation>未作任何更改：这只是试运行。</translation>
    </message>
    <message>
        <source>There is no project &quot;%1&quot; yet: the first document creates it.</source>
        <translation>项目“%1”尚不存在：存入第一个文档时会创建它。</translation>
    </message>
    <message>
        <source>Versions are numbered from 1.</source>
        <translation>版本从 1 开始编号。</translation>
    </message>
    <message>
        <source>--%1 takes a number of bytes like 500K, 2M or 1.5G, not &quot;%2&quot;.</source>
        <translation>--%1 需要 500K、2M 或 1.5G 这样的字节数，而不是“%2”。</translation>
    </message>
    <message>
        <source>Use the login with this name: see &quot;velldoc help login&quot;.</source>
        <translation>使用此名称的登录：参见“velldoc help login”。</translation>
    </message>
    <message>
        <source>Time in seconds without any data after which a request is tried again; the default is 30, 0 means no limit.</source>
        <translation>多少秒没有进展后重试请求；默认 30，0 表示一直等待。</translation>
    </message>
    <message>
        <source>Print the result as json, csv, tsv or table; --json is the same as --output json.</source>
        <translation>以 json、csv、tsv 或 table 输出结果；--json 是第一种的简写。</translation>
    </message>
    <message>
        <source>The columns of csv, tsv and table: names as in JSON, separated by commas.</source>
        <translation>csv、tsv 和 table 的字段，名称与 JSON 相同，以逗号分隔。</translation>
    </message>
    <message>
        <source>End each name with NUL instead of a newline, for xargs -0.</source>
        <translation>每个名称以 NUL 而不是换行结尾，供 xargs -0 使用。</translation>
    </message>
    <message>
        <source>Report each file; -vv reports each request, too.</source>
        <translation>说明对每个文件做了什么；-vv 还显示每个请求。</translation>
    </message>
    <message>
        <source>Append all messages and requests, with their times, to this file.</source>
        <translation>将所有消息和请求连同时间追加到此文件。</translation>
    </message>
    <message>
        <source>The name of a login must not contain &quot;/&quot;.</source>
        <translation>登录的名称不能包含“/”。</translation>
    </message>
    <message>
        <source>Change nothing; print what would be done.</source>
        <translation>不作更改，只输出将要做的事。</translation>
    </message>
    <message>
        <source>Include only files of folders that match PATTERN; may be repeated.</source>
        <translation>文件夹中只处理符合 PATTERN 的文件；可重复使用。</translation>
    </message>
    <message>
        <source>Exclude entries of folders that match PATTERN; may be repeated.</source>
        <translation>文件夹中不处理符合 PATTERN 的内容；可重复使用。</translation>
    </message>
    <message>
        <source>The file in the local folder with further patterns to exclude; the default is .vellignore, empty for none.</source>
        <translation>本地文件夹中逐行列出此类模式的文件；默认为 .vellignore，空值表示不使用。</translation>
    </message>
    <message>
        <source>Number of small files that are transferred at the same time; the default is 4.</source>
        <translation>同时传输多少个小文件；默认 4。</translation>
    </message>
    <message>
        <source>Limit the speed to this number of bytes per second, such as 500K or 2M.</source>
        <translation>每秒最多传输的字节数，例如 500K 或 2M。</translation>
    </message>
    <message>
        <source>Number of attempts in a row without progress for each file; the default is 6.</source>
        <translation>一个文件连续无进展时尝试的次数；默认 6。</translation>
    </message>
    <message>
        <source>Nothing in the project matches %1.</source>
        <translation>项目中没有符合 %1 的内容。</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>无法读取 %1。</translation>
    </message>
    <message>
        <source>it is a link to one of the folders above it</source>
        <translation>它是指向其上级文件夹的链接</translation>
    </message>
    <message>
        <source>%1 is not a text: redirect the output to a file, or pass --force.</source>
        <translation>%1 不是文本：请输出到文件，或使用 --force。</translation>
    </message>
    <message>
        <source>  there: %1</source>
        <translation>  已有：%1</translation>
    </message>
    <message>
        <source>  yours: %1</source>
        <translation>  您的：%1</translation>
    </message>
    <message>
        <source>%1 and %2 cannot be used together.</source>
        <translation>%1 和 %2 不能同时使用。</translation>
    </message>
    <message>
        <source>the local file is newer: pass --force to replace it</source>
        <translation>本地文件的更改更晚：使用 --force 可替换它</translation>
    </message>
    <message>
        <source>The same command continues from here.</source>
        <translation>再次运行同一命令会从这里继续。</translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <translation>%1：%2。</translation>
    </message>
    <message>
        <source>it cannot be moved</source>
        <translation>无法移动</translation>
    </message>
    <message>
        <source>it has been changed meanwhile</source>
        <translation>其间已被更改</translation>
    </message>
    <message>
        <source>it cannot be removed</source>
        <translation>无法删除</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) transferred, %1;</source>
        <translation>
            <numerusform>已传输 %n 个文件，%1；</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n removed;</source>
        <translation>
            <numerusform>已移除 %n 个；</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unchanged.</source>
        <translation>
            <numerusform>%n 个保持原样。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be synchronized.</source>
        <translation>
            <numerusform>%n 个文件未能同步。</numerusform>
        </translation>
    </message>
    <message>
        <source>Files</source>
        <translation>文件数</translation>
    </message>
    <message>
        <source>print the sizes of folders</source>
        <translation>统计文件夹的大小</translation>
    </message>
    <message>
        <source>Prints the total size of the current versions in each folder PATH, or in the whole project.</source>
        <translation>合计每个文件夹 PATH 下当前版本的大小；不指定则为整个项目。</translation>
    </message>
    <message>
        <source>Include subfolders, down to this number of levels.</source>
        <translation>同时列出下面若干层的文件夹。</translation>
    </message>
    <message>
        <source>find the largest folder</source>
        <translation>哪个文件夹最大</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not one of %2.</source>
        <translation>“%1”不是 %2 之一。</translation>
    </message>
    <message>
        <source>Taken from the command line, the environment and %1.</source>
        <translation>来自命令行、环境变量和 %1。</translation>
    </message>
    <message>
        <source>There is no login.</source>
        <translation>没有登录。</translation>
    </message>
    <message>
        <source>Write it like this: %1.</source>
        <translation>请这样写：%1。</translation>
    </message>
    <message>
        <source>show or change the settings</source>
        <translation>查看和更改记住的设置</translation>
    </message>
    <message>
        <source>Shows the settings of the commands, changes one in the configuration file, or lists the logins. With --profile NAME it applies to that login.</source>
        <translation>显示命令所用的设置，更改配置文件中的一项，或列出登录。使用 --profile NAME 时针对该登录。</translation>
    </message>
    <message>
        <source>use another project from now on</source>
        <translation>从现在起使用另一个项目</translation>
    </message>
    <message>
        <source>The top level itself cannot be copied.</source>
        <translation>顶层本身不能复制。</translation>
    </message>
    <message>
        <source>%1 is a folder: pass -r to copy it with all its contents.</source>
        <translation>%1 是文件夹：使用 -r 可复制其中的全部内容。</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) copied.</source>
        <translation>
            <numerusform>已复制 %n 个文件。</numerusform>
        </translation>
    </message>
    <message>
        <source>copy documents and folders</source>
        <translation>复制文档和文件夹</translation>
    </message>
    <message>
        <source>Copies each SOURCE into the folder TARGET, or a single SOURCE to the path TARGET. The service makes the copies: nothing is transferred. The history is not copied.</source>
        <translation>将每个 SOURCE 复制到文件夹 TARGET，单个来源也可复制为 TARGET 的位置和名称。复制由服务完成，不传输内容。副本有自己的历史。</translation>
    </message>
    <message>
        <source>create a document from a template</source>
        <translation>由模板建立新文档</translation>
    </message>
    <message>
        <source>Make a new, current version with the content of version N.</source>
        <translation>以版本 N 的内容建立新的当前版本。</translation>
    </message>
    <message>
        <source>go back to an earlier version</source>
        <translation>恢复到较早的版本</translation>
    </message>
    <message>
        <source>Lists the entries of each folder PATH, or of the top level: folders first, then in the order set by &quot;velldoc order&quot;, then the last changed first. In PATH * matches any text, ? one character and [abc] one of these characters; use quotes. A name that contains these characters itself takes precedence.</source>
        <translation>列出每个文件夹 PATH 的内容，不指定则为顶层：文件夹在前，然后按“velldoc order”设定的顺序，再按最近更改。PATH 的名称中 * 和 ? 代表任意文本和一个字符，[abc] 代表其中一个字符；请加引号。名称本身含有这些符号时以该名称为先。</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be compared.</source>
        <translation>
            <numerusform>%n 个文件未能比较。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The folders have %n difference(s).</source>
        <translation>
            <numerusform>两个文件夹有 %n 处不同。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The folders are equal: %n file(s) and folder(s).</source>
        <translation>
            <numerusform>两个文件夹相同：共 %n 个文件和文件夹。</numerusform>
        </translation>
    </message>
    <message>
        <source>compare a local folder with a folder of the project</source>
        <translation>比较本地文件夹与项目文件夹</translation>
    </message>
    <message>
        <source>Compares the contents of all files in the local folder LOCAL and the folder PATH, and lists entries that are only on one side or differ. Nothing is transferred. The exit code is 0 if the folders are equal, 6 if they differ.</source>
        <translation>比较本地文件夹 LOCAL 与文件夹 PATH 中所有文件的内容，列出只在一侧或不同的内容。不传输任何内容。相同时退出码为 0，不同时为 6。</translation>
    </message>
    <message>
        <source>Compare sizes only, without reading the files.</source>
        <translation>只比较大小，不读取文件。</translation>
    </message>
    <message>
        <source>Links in folders: refuse (report them) or skip.</source>
        <translation>文件夹中的链接：refuse（逐个报告）或 skip。</translation>
    </message>
    <message>
        <source>remove a folder only after all of it has been stored</source>
        <translation>仅在全部存储后删除文件夹</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) would be downloaded, %1.</source>
        <translation>
            <numerusform>将获取 %n 个文件，%1。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) already existed.</source>
        <translation>
            <numerusform>%n 个文件已经存在。</numerusform>
        </translation>
    </message>
    <message>
        <source>Downloads each file REMOTE into the local folder LOCAL, by default the current one, or a single file to the path LOCAL; - is the standard output. A file gets its name only when it is complete. A local file that already has the content is skipped. If the same command is run again, it continues where the previous run stopped, even within a large file.</source>
        <translation>将每个文件 REMOTE 获取到本地文件夹 LOCAL（不指定则为当前文件夹），单个文件也可获取为名称 LOCAL；- 表示标准输出。文件完整后才以其名称出现。内容已相同的本地文件保持原样；再次运行同一命令会从上次停止处继续，大文件也是如此。</translation>
    </message>
    <message>
        <source>make a folder equal to another one</source>
        <translation>使一个文件夹与另一个相同</translation>
    </message>
    <message>
        <source>Makes the folder PATH of the project equal to the local folder LOCAL (up), or the other way round (down): sends or downloads files that are missing or have changed. Files that have not changed since the last time are neither read nor transferred. Without --delete nothing is removed. On the service, removed documents are moved into the recycle bin, and replaced versions stay in the history. A local file that is newer than the document is not replaced.</source>
        <translation>使项目的文件夹 PATH 与本地文件夹 LOCAL 相同（up），或反过来（down）：发送或获取缺少或已更改的内容。上次以来未更改的内容既不读取也不传输。不带 --delete 时不移除任何内容；服务上被移除的内容进入回收站，被替换的内容保留在历史中。比文档更改更晚的本地文件不会被替换。</translation>
    </message>
    <message>
        <source>Remove entries from the target that the source does not have; if a file was moved, move it in the target, too.</source>
        <translation>从目标移除来源没有的内容；移动过的文件在目标中也会移动。</translation>
    </message>
    <message>
        <source>Compare contents, not sizes and times.</source>
        <translation>比较内容，而不是大小和时间。</translation>
    </message>
    <message>
        <source>Replace newer local files, too.</source>
        <translation>更改更晚的本地文件也替换。</translation>
    </message>
    <message>
        <source>the changes in a folder</source>
        <translation>文件夹中已更改的内容</translation>
    </message>
    <message>
        <source>the steps for an exact copy</source>
        <translation>建立精确副本需要做什么</translation>
    </message>
    <message>
        <source>Connects to the service URL with the project of --project and an access token, which is read from the terminal or the standard input, and stores them in a file that only you can read. With --profile NAME you can have several logins: commands with --profile NAME, or with VELLDOC_PROFILE in the environment, use this one.</source>
        <translation>以 --project 的项目和访问令牌（从终端或标准输入读取）试用服务 URL，并保存在只有您能读取的文件中。使用 --profile NAME 时它是多个登录之一：带 --profile NAME 或环境变量 VELLDOC_PROFILE 的命令在该处工作。</translation>
    </message>
    <message>
        <source>Print the MD5 of the content, too.</source>
        <translation>同时给出内容的 MD5。</translation>
    </message>
    <message>
        <source>A name must have at least one character.</source>
        <translation>名称至少有一个字符。</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>角色</translation>
    </message>
    <message>
        <source>You do not have any projects.</source>
        <translation>您不在任何项目中。</translation>
    </message>
    <message>
        <source>list your projects</source>
        <translation>列出您的项目</translation>
    </message>
    <message>
        <source>Lists the projects that you may open, each with your role. &quot;velldoc config set project ID&quot; sets the default project.</source>
        <translation>列出您可以打开的项目及您的角色。“velldoc config set project ID”将其中一个设为常用项目。</translation>
    </message>
    <message>
        <source>for a script</source>
        <translation>供脚本使用</translation>
    </message>
    <message>
        <source>Watching %1; press Ctrl-C to stop.</source>
        <translation>正在监视 %1；按 Ctrl-C 结束。</translation>
    </message>
    <message>
        <source>send the changes in a local folder</source>
        <translation>发送本地文件夹中的更改</translation>
    </message>
    <message>
        <source>Runs &quot;sync up LOCAL PATH&quot; now, and again one second after each change in the local folder LOCAL, until Ctrl-C.</source>
        <translation>立即执行“sync up LOCAL PATH”，此后每当本地文件夹 LOCAL 中有更改并静置一秒时再次执行，直到按 Ctrl-C。</translation>
    </message>
    <message>
        <source>a folder in which somebody is working</source>
        <translation>有人正在使用的文件夹</translation>
    </message>
    <message>
        <source>%1 is a folder: name files.</source>
        <translation>%1 是文件夹：请指定文件。</translation>
    </message>
    <message>
        <source>print the contents of files</source>
        <translation>输出文件内容</translation>
    </message>
    <message>
        <source>Writes the contents of the files PATH to the standard output, one after the other.</source>
        <translation>将文件 PATH 的内容依次写到标准输出。</translation>
    </message>
    <message>
        <source>Write contents that are not text to a terminal, too.</source>
        <translation>非文本内容也输出到终端。</translation>
    </message>
    <message>
        <source>search for a text in a file</source>
        <translation>在文件中查找</translation>
    </message>
    <message>
        <source>Using %1, project &quot;%2&quot;.</source>
        <translation>位于 %1 的项目“%2”。</translation>
    </message>
    <message>
        <source>Using %1, project &quot;%2&quot;, as %3.</source>
        <translation>位于 %1 的项目“%2”，角色为 %3。</translation>
    </message>
    <message>
        <source>print your name, service, project and role</source>
        <translation>显示您的身份、位置和角色</translation>
    </message>
    <message>
        <source>Prints your name on the service, and the service and the project that the commands use.</source>
        <translation>输出服务所知的您的名称，并说明命令在哪个服务和项目中工作。</translation>
    </message>
    <message>
        <source>Show only this number of levels; 0 for the folder itself.</source>
        <translation>只显示若干层；0 表示只显示文件夹本身。</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) would be stored, %1.</source>
        <translation>
            <numerusform>将存储 %n 个文件，%1。</numerusform>
        </translation>
    </message>
    <message>
        <source>The standard input needs a name: %1/NAME.</source>
        <translation>来自标准输入的内容需要名称：%1/NAME。</translation>
    </message>
    <message>
        <source>Stores each local file or folder in the folder REMOTE, or a single one at the path REMOTE; - is the standard input. Large files are sent in chunks: if the connection is lost, velldoc tries again. A file whose content is already stored there is skipped, so that the same command, if run again, continues where the previous run stopped.</source>
        <translation>将每个本地文件或文件夹存储到文件夹 REMOTE，单个来源也可存储为名称 REMOTE；- 表示标准输入。大文件分块上传：连接中断时 velldoc 会重试。内容已经存在的文件保持原样，因此再次运行同一命令会从上次停止处继续。</translation>
    </message>
    <message>
        <source>Links in folders: refuse (report links to folders), skip or follow.</source>
        <translation>文件夹中的链接：refuse（报告被略过的文件夹链接）、skip 或 follow。</translation>
    </message>
    <message>
        <source>a folder without some files and all links</source>
        <translation>不含某些文件和所有链接的文件夹</translation>
    </message>
    <message>
        <source>what another program prints</source>
        <translation>另一个程序输出的内容</translation>
    </message>
    <message>
        <source>all files that match a pattern</source>
        <translation>符合模式的全部内容</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not one of bash, zsh and fish.</source>
        <translation>“%1”不是 bash、zsh 或 fish。</translation>
    </message>
    <message>
        <source>print the completion script of a shell</source>
        <translation>输出 shell 命令行补全的定义</translation>
    </message>
    <message>
        <source>Prints the completion script for SHELL (bash, zsh or fish): for commands, options, their values, paths of the project and local files.</source>
        <translation>输出 SHELL（bash、zsh 或 fish）补全命令、选项及其值、项目路径和本地文件所用的定义。</translation>
    </message>
    <message>
        <source>in ~/.bashrc</source>
        <translation>写在 ~/.bashrc 中</translation>
    </message>
    <message>
        <source>once, before compinit in ~/.zshrc</source>
        <translation>一次，在 ~/.zshrc 的 compinit 之前</translation>
    </message>
    <message>
        <source>once</source>
        <translation>一次</translation>
    </message>
    <message>
        <source>the manual page</source>
        <translation>手册页</translation>
    </message>
    <message>
        <source>Prints the page FILE with the options and the commands inserted.</source>
        <translation>输出页面 FILE，并填入选项和命令。</translation>
    </message>
    <message>
        <source>No program to open files was found: the document is in %1.</source>
        <translation>本机没有可打开文件的程序：文档位于 %1。</translation>
    </message>
    <message>
        <source>open files in the programs of the desktop</source>
        <translation>用桌面程序查看文件</translation>
    </message>
    <message>
        <source>Downloads the files PATH and opens each in the default program of the desktop for its type. Changes made there stay on this computer: &quot;velldoc put --update&quot; stores them.</source>
        <translation>获取文件 PATH，并用桌面对应的程序显示。在其中所作的更改留在本机：“velldoc put --update”可存储它。</translation>
    </message>
    <message>
        <source>open a plan</source>
        <translation>查看图纸</translation>
    </message>
    <message>
        <source>--size takes +10M (at least), -10K (at most) or 5M, not &quot;%1&quot;.</source>
        <translation>--size 需要 +10M（至少）、-10K（至多）或 5M，而不是“%1”。</translation>
    </message>
    <message>
        <source>Lists all documents below PATH whose name matches PATTERN, the last changed first. In a pattern * matches any text, ? one character and [abc] one of these characters; case is ignored. A single argument with a slash is PATH.</source>
        <translation>列出 PATH 下名称符合 PATTERN 的全部内容，最近更改的在前。模式中 * 代表任意文本，? 代表一个字符，[abc] 代表其中一个字符；不区分大小写。含斜杠的单个参数是 PATH。</translation>
    </message>
    <message>
        <source>Find files of at least (+10M), at most (-10K) or exactly this size; may be repeated.</source>
        <translation>至少（+10M）、至多（-10K）或正好此大小的文件；可重复使用。</translation>
    </message>
    <message>
        <source>&quot;velldoc projects&quot; lists your projects.</source>
        <translation>“velldoc projects”列出您的项目。</translation>
    </message>
    <message>
        <source>An argument is not valid UTF-8: use the identifier of a document (id:...), or rename a local file.</source>
        <translation>有参数不是 UTF-8 文本：请以标识（id:...）指定文档，并重命名本地文件。</translation>
    </message>
    <message>
        <source>another name for a drawing</source>
        <translation>给图纸另起一个名称</translation>
    </message>
    <message>
        <source>This cannot be undone: pass --yes to delete.</source>
        <translation>此操作无法撤消：请使用 --yes 进行删除。</translation>
    </message>
    <message>
        <source>Delete version %1 of %2 permanently?</source>
        <translation>永久删除 %2 的版本 %1？</translation>
    </message>
    <message>
        <source>Delete version N permanently. Later versions have lower numbers afterwards.</source>
        <translation>永久删除版本 N。此后更新版本的编号会减小。</translation>
    </message>
    <message>
        <source>Delete without asking.</source>
        <translation>删除时不询问。</translation>
    </message>
    <message>
        <source>delete the oldest version permanently</source>
        <translation>永久删除最早的版本</translation>
    </message>
    <message>
        <source>Name the documents to be deleted permanently.</source>
        <translation>请指定要永久删除的文档。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not one of list, restore, purge and empty.</source>
        <translation>“%1”不是 list、restore、purge 或 empty 之一。</translation>
    </message>
    <message>
        <source>Lists the recycle bin or the deleted folder NAME, or restores documents (by name or id:...). &quot;purge&quot; deletes documents permanently, &quot;empty&quot; everything in the recycle bin.</source>
        <translation>列出回收站或已删除的文件夹 NAME，或恢复文档（按名称或 id:...）。“purge”永久删除文档，“empty”永久删除回收站中的所有内容。</translation>
    </message>
    <message>
        <source>Print a table with size, and the time and user of the deletion.</source>
        <translation>打印一个表格，包含大小以及删除的时间和用户。</translation>
    </message>
    <message>
        <source>delete a document permanently</source>
        <translation>永久删除一个文档</translation>
    </message>
    <message>
        <source>No project gives you a role that allows this (%1).</source>
        <translation>没有任何项目给予您执行此操作的角色（%1）。</translation>
    </message>
    <message>
        <source>The access token is unknown.</source>
        <translation>访问令牌无效。</translation>
    </message>
    <message>
        <source>The service has no room left.</source>
        <translation>服务端空间已满。</translation>
    </message>
    <message>
        <source>There is no project %1.</source>
        <translation>没有项目 %1。</translation>
    </message>
    <message>
        <source>Your role in the project does not allow this (%1).</source>
        <translation>您在项目中的角色不允许此操作（%1）。</translation>
    </message>
    <message>
        <source>free some space there.</source>
        <translation>请先在服务端腾出空间。</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) to transfer, %1;</source>
        <translation>
            <numerusform>将传输 %n 个文件，%1；</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n to move;</source>
        <translation>
            <numerusform>将移动 %n 个；</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n moved;</source>
        <translation>
            <numerusform>已移动 %n 个；</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n to remove;</source>
        <translation>
            <numerusform>将移除 %n 个；</numerusform>
        </translation>
    </message>
    <message>
        <source>Press one of %1, then Enter: </source>
        <translation>请按 %1 之一，然后按回车：</translation>
    </message>
    <message>
        <source>There is no local folder %1: create it first.</source>
        <translation>没有本地文件夹 %1：请先建立它。</translation>
    </message>
    <message>
        <source>The whole name must match: &quot;*%1*&quot; finds names that contain it.</source>
        <translation>名称须完全匹配：“*%1*”可找到包含它的名称。</translation>
    </message>
    <message>
        <source>There is no %1 in the project.</source>
        <translation>项目中没有 %1。</translation>
    </message>
    <message>
        <source>There is no login &quot;%1&quot;: &quot;velldoc login --profile %1 URL&quot; stores it.</source>
        <translation>没有名为“%1”的登录：“velldoc login --profile %1 URL”可存储它。</translation>
    </message>
    <message>
        <source>%1 is missing: &quot;%2&quot;.</source>
        <translation>缺少 %1：“%2”。</translation>
    </message>
    <message>
        <source>The result has no column &quot;%1&quot;.</source>
        <translation>结果中没有字段“%1”。</translation>
    </message>
</context>
</TS>
